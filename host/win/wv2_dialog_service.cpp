#include "wv2_dialog_service.hpp"

#include <windows.h>

#include <cstring>
#include <utility>

#include "app_config.hpp"
#include "mail_by_hand.hpp"
#include "permissions.hpp"
#include "platform.hpp"
#include "wv2_bridge.hpp"
#include "wv2_dialogs.hpp"

namespace vendrilo {

namespace {

// UTF-8 to UTF-16, each invalid sequence as U+FFFD.
std::wstring widenLossy(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

}  // namespace

bool wv2PutOnClipboard(HWND owner, const std::string& text) {
  const std::wstring wide = widenLossy(text);
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return false;
  if (void* target = GlobalLock(memory)) {
    std::memcpy(target, wide.c_str(), bytes);
    GlobalUnlock(memory);
  }
  if (!OpenClipboard(owner)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  // The clipboard owns the memory once it has taken it.
  const bool taken = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!taken) GlobalFree(memory);
  return taken;
}

void wv2MailByHand(HWND owner, Dialogs& dialogs, const std::string& uri,
                   std::function<void()> done) {
  const MailByHand byHand = mailByHand(uri);
  wv2PutOnClipboard(owner, byHand.clipboardText);
  dialogs.message(byHand.message, std::move(done));
}

Wv2DialogService::Wv2DialogService(FileService& files, DialogsFactory makeDialogs)
    : files_(files), makeDialogs_(std::move(makeDialogs)) {}

Wv2DialogService::~Wv2DialogService() = default;

void Wv2DialogService::init(Application& app) { app_ = &app; }

void Wv2DialogService::attach(WebView& view) {
  if (!app_ || !app_->config().permissions) return;
  const PermissionSet& permissions = *app_->config().permissions;
  // Only the window the permission set names gets a bridge at all.
  if (view.config().label != permissions.windowLabel() || bridge_) return;
  auto* window = static_cast<HWND>(view.nativeHandle(NativeHandle::window));
  if (makeDialogs_) {
    dialogs_ = makeDialogs_(view);
  } else {
    dialogs_ = std::make_shared<Wv2Dialogs>(
        window, std::string(app_->config().identity.productName),
        [app = app_](std::function<void()> work) { app->dispatch(std::move(work)); });
  }
  bridge_ = std::make_unique<Wv2Bridge>(view, permissions, files_.writePermission(),
                                        BridgePorts{*dialogs_, files_});
  // A reminder that no mail program took is not lost: it goes to the clipboard as text,
  // and a message says so.
  view.onMailNotLaunched([window, dialogs = dialogs_](const std::string& uri) {
    wv2MailByHand(window, *dialogs, uri);
  });
}

void registerFileAndDialogServices(ServiceRegistry& services, DialogsFactory makeDialogs) {
  auto files = std::make_unique<FileService>();
  FileService& fileService = *files;
  services.add(std::move(files));
  services.add(std::make_unique<Wv2DialogService>(fileService, std::move(makeDialogs)));
}

}  // namespace vendrilo
