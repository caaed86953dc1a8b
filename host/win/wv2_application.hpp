#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WebView2.h"
#include "app_config.hpp"
#include "platform.hpp"
#include "wv2_backend.hpp"
#include "wv2_com.hpp"
#include "wv2_message_loop.hpp"
#include "wv2_single_instance.hpp"

namespace vendrilo {

class Wv2WebView;

class Wv2Application final : public Application {
 public:
  Wv2Application(const AppConfig& config, Wv2Options options, std::unique_ptr<Wv2MessageLoop> loop,
                 ComPtr<ICoreWebView2Environment> environment, std::string dataFolder,
                 std::unique_ptr<Wv2SingleInstance> instance);
  Wv2Application(const Wv2Application&) = delete;
  Wv2Application& operator=(const Wv2Application&) = delete;
  ~Wv2Application() override;

  [[nodiscard]] const AppConfig& config() const override { return config_; }
  [[nodiscard]] std::string dataFolder() const override { return dataFolder_; }
  // Throws when the window's web view cannot be created; the window is gone by then.
  WebView& openWindow(const WindowConfig& window,
                      const std::function<void(WebView&)>& beforeLoad) override;
  void dispatch(std::function<void()> work) override;
  int run() override;

 private:
  void windowClosed();

  // How long the engine may take to write out the page's storage and end once the last
  // window has closed.
  static constexpr unsigned kEngineShutdownTimeoutMs = 5000;

  const AppConfig& config_;
  Wv2Options options_;
  std::unique_ptr<Wv2MessageLoop> loop_;
  ComPtr<ICoreWebView2Environment> environment_;
  std::string dataFolder_;
  std::unique_ptr<Wv2SingleInstance> instance_;
  std::vector<std::unique_ptr<Wv2WebView>> windows_;
  int openWindows_ = 0;
  bool engineEnded_ = false;
};

}  // namespace vendrilo
