#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "WebView2.h"
#include "app_config.hpp"
#include "platform.hpp"
#include "wv2_com.hpp"

namespace vendrilo {

class Wv2MessageLoop;

// A top-level window holding one WebView2 controller.
class Wv2WebView final : public WebView {
 public:
  // Creates the window, hidden; `onClosed` runs once it has been destroyed.
  Wv2WebView(const AppConfig& app, WindowConfig window, std::shared_ptr<MailLauncher> mailLauncher,
             Wv2MessageLoop& loop, std::function<void()> onClosed);
  Wv2WebView(const Wv2WebView&) = delete;
  Wv2WebView& operator=(const Wv2WebView&) = delete;
  ~Wv2WebView() override;

  // Creates the web view in the window and waits for it; throws when it cannot be made,
  // having destroyed the window.
  void createEngineView(ICoreWebView2Environment* environment);

  [[nodiscard]] const WindowConfig& config() const override { return window_; }
  void addStartScript(const std::string& source) override;
  void evaluate(const std::string& script) override;
  void requestClose() override;
  void onMailNotLaunched(std::function<void(const std::string& uri)> fallback) override;
  // NativeHandle::window: the HWND; NativeHandle::webView: the ICoreWebView2*.
  void* nativeHandle(NativeHandle kind) override;

  // Shows the window and loads its content.
  void showAndLoad();

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l);

  void configureSettings();
  void subscribe();
  // Carries out the core's verdict on a navigation to `uri`; true when it may go on.
  bool allowNavigation(const std::wstring& uri);
  void fitToWindow();
  void followSystemTheme();
  void close();
  void closeOnceSaved();
  void destroyWindow();

  // How long a closing page may take to finish what it is doing and the saves under way.
  static constexpr UINT kPageCloseTimeoutMs = 3000;

  const AppConfig& app_;
  WindowConfig window_;
  std::shared_ptr<MailLauncher> mailLauncher_;
  Wv2MessageLoop& loop_;
  std::function<void(const std::string&)> mailFallback_;
  std::function<void()> onClosed_;
  HWND hwnd_ = nullptr;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> webView_;
  bool closing_ = false;
  // Held only here: what the engine or the loop calls back later checks it is still set.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vendrilo
