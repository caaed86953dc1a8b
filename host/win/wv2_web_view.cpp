#include "wv2_web_view.hpp"

#include <dwmapi.h>

#include <iostream>
#include <stdexcept>
#include <utility>

#include "identity.hpp"
#include "navigation.hpp"
#include "windows_api.hpp"
#include "wv2_loader.hpp"
#include "wv2_message_loop.hpp"
#include "wv2_scheme.hpp"
#include "wv2_single_instance.hpp"

namespace vendrilo {

namespace {

constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT_PTR kSavingTimer = 2;
// How often a closing window asks again whether the page still saves.
constexpr UINT kSavingPollMs = 50;
// The icon group the resource file gives the program (IDI_APPLICATION's number).
constexpr WORD kIconResource = 32512;
// DWMWA_USE_IMMERSIVE_DARK_MODE, which older SDK headers lack.
constexpr DWORD kDarkModeAttribute = 20;

HICON loadIcon(int sizeMetric) {
  const int size = GetSystemMetrics(sizeMetric);
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource),
                                       IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

void registerWindowClass(WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = loadIcon(SM_CXICON);
  windowClass.hIconSm = loadIcon(SM_CXSMICON);
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kWv2WindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when registered already
}

// Whether the user has chosen dark windows for programs.
bool systemPrefersDark() {
  DWORD light = 1;
  DWORD size = sizeof light;
  const LSTATUS read = RegGetValueW(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return read == ERROR_SUCCESS && light == 0;
}

std::wstring wide(const std::string& text) { return windows::widen(text).value_or(L""); }

// Runs once the page has finished the task it is running, and answers whether a save is
// still under way: the page marks its root while it saves, and a save ends once its
// write is durable. The script's value comes back as JSON text.
constexpr const wchar_t* kAskSaving = L"document.documentElement.hasAttribute('data-saving')";

}  // namespace

Wv2WebView::Wv2WebView(const AppConfig& app, WindowConfig window,
                       std::shared_ptr<MailLauncher> mailLauncher, Wv2MessageLoop& loop,
                       std::function<void()> onClosed)
    : app_(app),
      window_(std::move(window)),
      mailLauncher_(std::move(mailLauncher)),
      loop_(loop),
      onClosed_(std::move(onClosed)) {
  registerWindowClass(windowProcedure);
  const DWORD style = window_.resizable ? WS_OVERLAPPEDWINDOW
                                        : WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  hwnd_ = CreateWindowExW(0, kWv2WindowClass, wide(window_.title).c_str(), style, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                          GetModuleHandleW(nullptr), this);
  if (!hwnd_) {
    throw std::runtime_error("cannot create the window: " + windows::errorText(GetLastError()));
  }
  // The client area is the configured size in logical pixels, at the window's own DPI.
  const UINT dpi = GetDpiForWindow(hwnd_);
  RECT frame{0, 0, MulDiv(window_.width, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI),
             MulDiv(window_.height, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI)};
  AdjustWindowRectExForDpi(&frame, style, FALSE, 0, dpi);
  SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  followSystemTheme();
}

Wv2WebView::~Wv2WebView() {
  if (controller_) controller_->Close();
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void Wv2WebView::createEngineView(ICoreWebView2Environment* environment) {
  environment_ = environment;
  HRESULT result = E_PENDING;
  const auto created = comHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [&](HRESULT outcome, ICoreWebView2Controller* controller) {
        result = outcome;
        controller_ = controller;
        return S_OK;
      });
  const HRESULT started = environment->CreateCoreWebView2Controller(hwnd_, created.Get());
  if (FAILED(started)) result = started;
  if (SUCCEEDED(started)) loop_.runUntil([&] { return result != E_PENDING; });
  if (SUCCEEDED(result) && controller_) controller_->get_CoreWebView2(webView_.GetAddressOf());
  if (FAILED(result) || !webView_) {
    controller_.Reset();
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
    throw std::runtime_error("cannot create the web view (" + hresultText(result) + ")");
  }
  fitToWindow();
  configureSettings();
  subscribe();
}

void Wv2WebView::configureSettings() {
  ComPtr<ICoreWebView2Settings> settings;
  if (FAILED(webView_->get_Settings(settings.GetAddressOf()))) return;
  // The page has a fixed layout and its own menus, dialogs and status line.
  settings->put_IsZoomControlEnabled(FALSE);
  settings->put_AreDefaultContextMenusEnabled(FALSE);
  settings->put_IsStatusBarEnabled(FALSE);
  settings->put_AreDefaultScriptDialogsEnabled(TRUE);
#ifdef NDEBUG
  settings->put_AreDevToolsEnabled(FALSE);
#endif
  // No browser keys: Ctrl+P would print the whole page, F5 reload it, Ctrl+F search it.
  if (const auto settings3 =
          comQuery<ICoreWebView2Settings3>(settings.Get(), IID_ICoreWebView2Settings3)) {
    settings3->put_AreBrowserAcceleratorKeysEnabled(FALSE);
  }
  // The page's forms hold clients' data; the engine keeps none of it for later.
  if (const auto settings4 =
          comQuery<ICoreWebView2Settings4>(settings.Get(), IID_ICoreWebView2Settings4)) {
    settings4->put_IsGeneralAutofillEnabled(FALSE);
    settings4->put_IsPasswordAutosaveEnabled(FALSE);
  }
  if (const auto settings5 =
          comQuery<ICoreWebView2Settings5>(settings.Get(), IID_ICoreWebView2Settings5)) {
    settings5->put_IsPinchZoomEnabled(FALSE);
  }
  // Dropped files are taken by nobody: the page sees no drop events.
  if (const auto controller4 =
          comQuery<ICoreWebView2Controller4>(controller_.Get(), IID_ICoreWebView2Controller4)) {
    controller4->put_AllowExternalDrop(FALSE);
  }
}

void Wv2WebView::subscribe() {
  serveAppOrigin(webView_.Get(), environment_.Get(), app_);
  EventRegistrationToken token{};
  webView_->add_NavigationStarting(
      comHandler<ICoreWebView2NavigationStartingEventHandler>(
          IID_ICoreWebView2NavigationStartingEventHandler,
          [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            CoTaskString uri;
            args->get_Uri(uri.out());
            if (!allowNavigation(uri.get())) args->put_Cancel(TRUE);
            return S_OK;
          })
          .Get(),
      &token);
  // The page's frames (the print frame among them) stay at the app's pages too.
  webView_->add_FrameNavigationStarting(
      comHandler<ICoreWebView2NavigationStartingEventHandler>(
          IID_ICoreWebView2NavigationStartingEventHandler,
          [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            CoTaskString uri;
            args->get_Uri(uri.out());
            if (!allowNavigation(uri.get())) args->put_Cancel(TRUE);
            return S_OK;
          })
          .Get(),
      &token);
  // The page never opens windows of its own; a mailto: one still reaches the mail program.
  webView_->add_NewWindowRequested(
      comHandler<ICoreWebView2NewWindowRequestedEventHandler>(
          IID_ICoreWebView2NewWindowRequestedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            args->put_Handled(TRUE);
            CoTaskString uri;
            args->get_Uri(uri.out());
            allowNavigation(uri.get());
            return S_OK;
          })
          .Get(),
      &token);
  // Nor does the engine ask the system to open other schemes, with its own prompt.
  if (const auto webView18 = comQuery<ICoreWebView2_18>(webView_.Get(), IID_ICoreWebView2_18)) {
    webView18->add_LaunchingExternalUriScheme(
        comHandler<ICoreWebView2LaunchingExternalUriSchemeEventHandler>(
            IID_ICoreWebView2LaunchingExternalUriSchemeEventHandler,
            [this](ICoreWebView2*, ICoreWebView2LaunchingExternalUriSchemeEventArgs* args) {
              args->put_Cancel(TRUE);
              CoTaskString uri;
              args->get_Uri(uri.out());
              allowNavigation(uri.get());
              return S_OK;
            })
            .Get(),
        &token);
  }
}

bool Wv2WebView::allowNavigation(const std::wstring& wideUri) {
  const std::string uri = windows::narrow(wideUri);
  const NavigationVerdict verdict = judgeNavigation(uri, app_.origin);
  if (verdict == NavigationVerdict::allow) return true;
  if (verdict == NavigationVerdict::handToMailer) {
    // Not from inside the engine's event: the mail program, or the fallback's dialog,
    // comes once the event has returned.
    loop_.post([this, alive = std::weak_ptr<int>(alive_), uri] {
      if (alive.expired()) return;
      if (!mailLauncher_->launch(uri) && mailFallback_) mailFallback_(uri);
    });
  } else {
    // A trace for whoever wonders why a link did nothing; the address is cut short,
    // as a data: address can carry a whole document.
    constexpr std::size_t kShownLength = 80;
    std::cerr << kProductName << ": refused to leave the page for " << uri.substr(0, kShownLength)
              << (uri.size() > kShownLength ? "…" : "") << '\n';
  }
  return false;
}

void Wv2WebView::addStartScript(const std::string& source) {
  HRESULT result = E_PENDING;
  webView_->AddScriptToExecuteOnDocumentCreated(
      wide(source).c_str(),
      comHandler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
          IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
          [&result](HRESULT outcome, LPCWSTR) {
            result = outcome;
            return S_OK;
          })
          .Get());
  // In place before the first page loads.
  loop_.runUntil([&] { return result != E_PENDING; });
}

void Wv2WebView::evaluate(const std::string& script) {
  if (webView_) webView_->ExecuteScript(wide(script).c_str(), nullptr);
}

void Wv2WebView::requestClose() {
  if (hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Wv2WebView::onMailNotLaunched(std::function<void(const std::string& uri)> fallback) {
  mailFallback_ = std::move(fallback);
}

void* Wv2WebView::nativeHandle(NativeHandle kind) {
  switch (kind) {
    case NativeHandle::window:
      return hwnd_;
    case NativeHandle::webView:
      return webView_.Get();
  }
  return nullptr;
}

void Wv2WebView::showAndLoad() {
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
  controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  webView_->Navigate(wide(app_.urlOf(window_)).c_str());
}

void Wv2WebView::fitToWindow() {
  if (!controller_) return;
  RECT bounds;
  GetClientRect(hwnd_, &bounds);
  controller_->put_Bounds(bounds);
}

void Wv2WebView::followSystemTheme() {
  const BOOL dark = systemPrefersDark() ? TRUE : FALSE;
  DwmSetWindowAttribute(hwnd_, kDarkModeAttribute, &dark, sizeof dark);
}

// Closing waits for the page: the window goes out of sight at once, the page finishes the
// script it is running and the saves it has under way, and only then does the view go. A
// page that does not finish in time is closed all the same.
void Wv2WebView::close() {
  if (std::exchange(closing_, true)) return;
  ShowWindow(hwnd_, SW_HIDE);
  if (!webView_) return destroyWindow();
  SetTimer(hwnd_, kCloseTimer, kPageCloseTimeoutMs, nullptr);
  closeOnceSaved();
}

// ExecuteScript does not wait for a promise, so the window asks again until the mark is
// gone.
void Wv2WebView::closeOnceSaved() {
  webView_->ExecuteScript(
      kAskSaving, comHandler<ICoreWebView2ExecuteScriptCompletedHandler>(
                      IID_ICoreWebView2ExecuteScriptCompletedHandler,
                      [this, alive = std::weak_ptr<int>(alive_)](HRESULT result, LPCWSTR value) {
                        if (alive.expired() || !hwnd_) return S_OK;
                        if (SUCCEEDED(result) && value && std::wstring_view(value) == L"true") {
                          SetTimer(hwnd_, kSavingTimer, kSavingPollMs, nullptr);
                        } else {
                          destroyWindow();
                        }
                        return S_OK;
                      })
                      .Get());
}

void Wv2WebView::destroyWindow() {
  if (!hwnd_) return;
  KillTimer(hwnd_, kCloseTimer);
  KillTimer(hwnd_, kSavingTimer);
  if (controller_) controller_->Close();
  DestroyWindow(hwnd_);
}

LRESULT CALLBACK Wv2WebView::windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Wv2WebView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self ? self->handle(window, message, w, l) : DefWindowProcW(window, message, w, l);
}

LRESULT Wv2WebView::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_SIZE:
      fitToWindow();
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETFOCUS:
      if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return 0;
    case WM_SETTINGCHANGE:
      if (l && std::wstring_view(reinterpret_cast<const wchar_t*>(l)) == L"ImmersiveColorSet") {
        followSystemTheme();
      }
      break;
    case WM_CLOSE:
      close();
      return 0;
    case WM_TIMER:
      if (w == kCloseTimer) {
        destroyWindow();
      } else if (w == kSavingTimer) {
        KillTimer(hwnd_, kSavingTimer);
        webView_ ? closeOnceSaved() : destroyWindow();
      }
      return 0;
    case WM_DESTROY:
      hwnd_ = nullptr;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      controller_.Reset();
      webView_.Reset();
      onClosed_();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace vendrilo
