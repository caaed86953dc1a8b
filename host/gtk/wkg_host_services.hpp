#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge_dispatch.hpp"
#include "service.hpp"
#include "worker_pool.hpp"
#include "write_permission.hpp"

namespace vendrilo {

class WkgBridge;

// The file service: whole-file writes into the folders of the write permission, carried
// out on worker threads. It also contributes the permission set to the configuration.
class WkgFileService final : public Service {
 public:
  WkgFileService();
  ~WkgFileService() override;

  [[nodiscard]] std::string_view name() const override { return "file"; }
  void configure(AppConfig& config) override;

  WritePermission& writePermission() { return permission_; }
  // Writes on a worker thread; `done` runs on the main thread.
  void write(std::string path, std::vector<std::uint8_t> bytes,
             std::function<void(FileWriteResult)> done);

 private:
  WritePermission permission_;
  std::unique_ptr<WorkerPool> pool_;
};

// Makes the dialogs for the main window; the program uses the native ones, the test host
// its own.
using DialogsFactory = std::function<std::shared_ptr<Dialogs>(WebView& mainView)>;

// The dialog service: message, confirmation and folder picker, and with them the page
// bridge (its start script and message handler) in the main window.
class WkgDialogService final : public Service, private HostServices {
 public:
  WkgDialogService(WkgFileService& files, DialogsFactory makeDialogs = {});
  ~WkgDialogService() override;

  [[nodiscard]] std::string_view name() const override { return "dialog"; }
  void init(Application& app) override;
  void attach(WebView& view) override;

 private:
  void message(std::string text, std::function<void()> done) override;
  void confirm(std::string text, std::function<void(bool)> done) override;
  void pickFolder(PickFolderOptions options,
                  std::function<void(std::vector<std::string>)> done) override;
  void writeFile(std::string path, std::vector<std::uint8_t> bytes,
                 std::function<void(FileWriteResult)> done) override;

  WkgFileService& files_;
  DialogsFactory makeDialogs_;
  Application* app_ = nullptr;
  std::shared_ptr<Dialogs> dialogs_;
  std::unique_ptr<WkgBridge> bridge_;
};

// Registers the file service, then the dialog service.
void registerHostServices(ServiceRegistry& services, DialogsFactory makeDialogs = {});

}  // namespace vendrilo
