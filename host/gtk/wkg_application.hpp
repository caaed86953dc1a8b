#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "app_config.hpp"
#include "platform.hpp"
#include "wkg_backend.hpp"
#include "wkg_glib_ptr.hpp"
#include "wkg_single_instance.hpp"

namespace vendrilo {

class WkgWebView;

class WkgApplication final : public Application {
 public:
  // GTK must be initialised already, and `instance` must hold the data folder's lock.
  WkgApplication(const AppConfig& config, WkgOptions options,
                 std::unique_ptr<WkgSingleInstance> instance);
  WkgApplication(const WkgApplication&) = delete;
  WkgApplication& operator=(const WkgApplication&) = delete;
  ~WkgApplication() override;

  [[nodiscard]] const AppConfig& config() const override { return config_; }
  [[nodiscard]] std::string dataFolder() const override { return dataFolder_; }
  WebView& openWindow(const WindowConfig& window,
                      const std::function<void(WebView&)>& beforeLoad) override;
  void dispatch(std::function<void()> work) override;
  int run() override;

  // Where the page's web storage lives: a folder of the user's named after the program.
  static std::string dataFolderOf(const AppConfig& config);

 private:
  void windowClosed(WkgWebView& window);
  void presentWindows();
  void shutDownEngine();

  static constexpr gint64 kEngineShutdownTimeoutUs = 5 * G_USEC_PER_SEC;

  const AppConfig& config_;
  WkgOptions options_;
  std::string dataFolder_;
  std::unique_ptr<WkgSingleInstance> instance_;
  // In this order, so that the windows go before the engine they run in.
  GObjectPtr<WebKitWebsiteDataManager> dataManager_;
  GObjectPtr<WebKitWebContext> context_;
  // A closed view stays in this list until shutDownEngine clears it; openWindows_ tells how many
  // are still open.
  std::vector<std::unique_ptr<WkgWebView>> windows_;
  int openWindows_ = 0;
};

}  // namespace vendrilo
