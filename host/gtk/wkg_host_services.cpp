#include "wkg_host_services.hpp"

#include <glib.h>
#include <gtk/gtk.h>

#include <utility>

#include "app_config.hpp"
#include "permissions.hpp"
#include "platform.hpp"
#include "wkg_bridge.hpp"
#include "wkg_dialogs.hpp"

namespace vendrilo {
namespace {

// Runs `work` on the main loop. GLib's default context outlives the application, so a
// worker that finishes while the window closes never reaches a destroyed object.
void onMainThread(std::function<void()> work) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace

WkgFileService::WkgFileService() = default;
WkgFileService::~WkgFileService() = default;

void WkgFileService::configure(AppConfig& config) {
  config.permissions = std::make_shared<const PermissionSet>(PermissionSet::forApp(config.origin));
}

void WkgFileService::write(std::string path, std::vector<std::uint8_t> bytes,
                           std::function<void(FileWriteResult)> done) {
  if (!pool_) pool_ = std::make_unique<WorkerPool>(2);
  pool_->submit(
      [this, path = std::move(path), bytes = std::move(bytes), done = std::move(done)]() mutable {
        auto result = writeFile(permission_, path, bytes);
        onMainThread([done = std::move(done), result = std::move(result)] { done(result); });
      });
}

WkgDialogService::WkgDialogService(WkgFileService& files, DialogsFactory makeDialogs)
    : files_(files), makeDialogs_(std::move(makeDialogs)) {}

WkgDialogService::~WkgDialogService() = default;

void WkgDialogService::init(Application& app) { app_ = &app; }

void WkgDialogService::attach(WebView& view) {
  if (!app_ || !app_->config().permissions) return;
  const PermissionSet& permissions = *app_->config().permissions;
  // Only the window the permission set names gets a bridge at all.
  if (view.config().label != permissions.windowLabel() || bridge_) return;
  if (makeDialogs_) {
    dialogs_ = makeDialogs_(view);
  } else {
    auto* window = static_cast<GtkWindow*>(view.nativeHandle(NativeHandle::window));
    dialogs_ =
        std::make_shared<WkgDialogs>(window, std::string(app_->config().identity.productName));
  }
  HostServices& services = *this;
  bridge_ = std::make_unique<WkgBridge>(view, permissions, files_.writePermission(), services);
}

void WkgDialogService::message(std::string text, std::function<void()> done) {
  dialogs_->message(std::move(text), std::move(done));
}

void WkgDialogService::confirm(std::string text, std::function<void(bool)> done) {
  dialogs_->confirm(std::move(text), std::move(done));
}

void WkgDialogService::pickFolder(PickFolderOptions options,
                                  std::function<void(std::vector<std::string>)> done) {
  dialogs_->pickFolder(std::move(options), std::move(done));
}

void WkgDialogService::writeFile(std::string path, std::vector<std::uint8_t> bytes,
                                 std::function<void(FileWriteResult)> done) {
  files_.write(std::move(path), std::move(bytes), std::move(done));
}

void registerHostServices(ServiceRegistry& services, DialogsFactory makeDialogs) {
  auto files = std::make_unique<WkgFileService>();
  WkgFileService& fileService = *files;
  services.add(std::move(files));
  services.add(std::make_unique<WkgDialogService>(fileService, std::move(makeDialogs)));
}

}  // namespace vendrilo
