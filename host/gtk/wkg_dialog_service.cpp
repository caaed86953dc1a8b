#include "wkg_dialog_service.hpp"

#include <gtk/gtk.h>

#include <utility>

#include "app_config.hpp"
#include "mail_by_hand.hpp"
#include "permissions.hpp"
#include "platform.hpp"
#include "wkg_bridge.hpp"
#include "wkg_dialogs.hpp"
#include "wkg_glib_ptr.hpp"
#include "wkg_print.hpp"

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
                                        BridgePorts{*dialogs_, files_, &printing()});
  // A reminder that no mail program took is not lost: it goes to the clipboard as text,
  // and a message says so.
  view.onMailNotLaunched([dialogs = dialogs_](const std::string& uri) {
    const MailByHand byHand = mailByHand(uri);
    const GStrPtr text(g_utf8_make_valid(byHand.clipboardText.c_str(), -1));
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, text.get(), -1);
    // A clipboard manager may keep the text once the program has ended.
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
    dialogs->message(byHand.message, [] {});
  });
}

void registerFileAndDialogServices(ServiceRegistry& services, DialogsFactory makeDialogs) {
  auto files = std::make_unique<FileService>();
  FileService& fileService = *files;
  services.add(std::move(files));
  services.add(std::make_unique<WkgDialogService>(fileService, std::move(makeDialogs)));
}

}  // namespace vendrilo
