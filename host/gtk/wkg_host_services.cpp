#include "wkg_host_services.hpp"

#include <gtk/gtk.h>

#include <utility>

#include "app_config.hpp"
#include "permissions.hpp"
#include "platform.hpp"
#include "wkg_bridge.hpp"
#include "wkg_dialogs.hpp"

namespace vendrilo {

WkgDialogService::WkgDialogService(FileService& files, DialogsFactory makeDialogs)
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
  bridge_ = std::make_unique<WkgBridge>(view, permissions, files_.writePermission(),
                                        HostServices{*dialogs_, files_});
}

void registerHostServices(ServiceRegistry& services, DialogsFactory makeDialogs) {
  auto files = std::make_unique<FileService>();
  FileService& fileService = *files;
  services.add(std::move(files));
  services.add(std::make_unique<WkgDialogService>(fileService, std::move(makeDialogs)));
}

}  // namespace vendrilo
