#include "wv2_dialogs.hpp"

#include <commctrl.h>

#include <utility>

#include "windows_api.hpp"

namespace vendrilo {

namespace {

// Shows an information task dialog with `buttons`; the button pressed, or 0 when the
// dialog could not be shown. Escape and the close button answer IDCANCEL.
int showInformation(HWND parent, const std::wstring& title, const std::string& text,
                    TASKDIALOG_COMMON_BUTTON_FLAGS buttons) {
  const std::wstring content = windows::widen(text).value_or(L"");
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = parent;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.dwCommonButtons = buttons;
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = TD_INFORMATION_ICON;
  config.pszContent = content.c_str();
  config.nDefaultButton = IDOK;
  int pressed = 0;
  if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return 0;
  return pressed;
}

}  // namespace

void wv2ShowMessage(HWND parent, const std::wstring& title, const std::string& text) {
  showInformation(parent, title, text, TDCBF_OK_BUTTON);
}

Wv2Dialogs::Wv2Dialogs(HWND parent, std::string title, Defer defer)
    : parent_(parent), title_(windows::widen(title).value_or(L"")), defer_(std::move(defer)) {}

void Wv2Dialogs::message(std::string text, std::function<void()> done) {
  // A message that cannot be shown is not reported: the page has gone on already.
  enqueue([this, text = std::move(text), done = std::move(done)](HWND parent) {
    showInformation(parent, title_, text, TDCBF_OK_BUTTON);
    done();
  });
}

void Wv2Dialogs::confirm(std::string text, std::function<void(bool)> done) {
  enqueue([this, text = std::move(text), done = std::move(done)](HWND parent) {
    done(showInformation(parent, title_, text, TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON) == IDOK);
  });
}

void Wv2Dialogs::pickFolder(PickFolderOptions options,
                            std::function<void(std::vector<std::string>)> done) {
  enqueue([this, options = std::move(options), done = std::move(done)](HWND parent) {
    const std::wstring title =
        options.title.empty() ? title_ : windows::widen(options.title).value_or(title_);
    done(wv2PickFolder(parent, title, options.multiple,
                       windows::widen(options.startFolder).value_or(std::wstring())));
  });
}

HWND Wv2Dialogs::parent() const { return parent_ && IsWindow(parent_) ? parent_ : nullptr; }

void Wv2Dialogs::enqueue(std::function<void(HWND parent)> show) {
  waiting_.push_back(std::move(show));
  if (showing_) return;
  showing_ = true;
  defer_([this, alive = std::weak_ptr<int>(alive_)] {
    if (!alive.expired()) showWaiting();
  });
}

void Wv2Dialogs::showWaiting() {
  const std::weak_ptr<int> alive = alive_;
  // One dialog's loop may take the next request; it waits here until that dialog closes.
  while (!alive.expired() && !waiting_.empty()) {
    auto show = std::move(waiting_.front());
    waiting_.pop_front();
    show(parent());
  }
  if (!alive.expired()) showing_ = false;
}

}  // namespace vendrilo
