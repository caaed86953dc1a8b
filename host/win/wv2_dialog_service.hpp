#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "bridge_ports.hpp"
#include "file_service.hpp"
#include "service.hpp"

namespace vendrilo {

class Wv2Bridge;

// The dialog service: message, confirmation and folder picker, and with them the page
// bridge (its start script and message handler) in the main window, and the message
// for a reminder that no mail program took.
class Wv2DialogService final : public Service {
 public:
  Wv2DialogService(FileService& files, DialogsFactory makeDialogs = {});
  ~Wv2DialogService() override;

  [[nodiscard]] std::string_view name() const override { return "dialog"; }
  void init(Application& app) override;
  void attach(WebView& view) override;

 private:
  FileService& files_;
  DialogsFactory makeDialogs_;
  Application* app_ = nullptr;
  std::shared_ptr<Dialogs> dialogs_;
  std::unique_ptr<Wv2Bridge> bridge_;
};

// Registers the file service, then the dialog service.
void registerFileAndDialogServices(ServiceRegistry& services, DialogsFactory makeDialogs = {});

// Puts `text` (UTF-8; what is not is replaced) on the clipboard as Unicode text; false
// when the clipboard cannot be had.
bool wv2PutOnClipboard(HWND owner, const std::string& text);

// What becomes of a reminder that no mail program took: it goes on the clipboard as
// text, and a message says so; `done` runs once the message has closed.
void wv2MailByHand(
    HWND owner, Dialogs& dialogs, const std::string& uri, std::function<void()> done = [] {});

}  // namespace vendrilo
