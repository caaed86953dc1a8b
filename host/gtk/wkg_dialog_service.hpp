#pragma once

#include <functional>
#include <memory>

#include "bridge_ports.hpp"
#include "file_service.hpp"
#include "service.hpp"

namespace vendrilo {

class WkgBridge;

// The dialog service: message, confirmation and folder picker, and with them the page
// bridge (its start script and message handler) in the main window, and the message
// for a reminder that no mail program took.
class WkgDialogService final : public Service {
 public:
  WkgDialogService(FileService& files, DialogsFactory makeDialogs = {});
  ~WkgDialogService() override;

  [[nodiscard]] std::string_view name() const override { return "dialog"; }
  void init(Application& app) override;
  void attach(WebView& view) override;

 private:
  FileService& files_;
  DialogsFactory makeDialogs_;
  Application* app_ = nullptr;
  std::shared_ptr<Dialogs> dialogs_;
  std::unique_ptr<WkgBridge> bridge_;
};

// Registers the file service, then the dialog service.
void registerFileAndDialogServices(ServiceRegistry& services, DialogsFactory makeDialogs = {});

}  // namespace vendrilo
