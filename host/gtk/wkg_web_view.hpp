#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "app_config.hpp"
#include "platform.hpp"

namespace vendrilo {

// A top-level GTK window holding one WebKitWebView.
class WkgWebView final : public WebView {
 public:
  WkgWebView(const AppConfig& app, WindowConfig window, WebKitWebContext* context,
             std::shared_ptr<MailLauncher> mailLauncher, bool pageConsoleToStderr,
             std::function<void(WkgWebView&)> onClosed);
  WkgWebView(const WkgWebView&) = delete;
  WkgWebView& operator=(const WkgWebView&) = delete;
  ~WkgWebView() override;

  [[nodiscard]] const WindowConfig& config() const override { return window_; }
  void addStartScript(const std::string& source) override;
  void evaluate(const std::string& script) override;
  void requestClose() override;
  void onMailNotLaunched(std::function<void(const std::string& uri)> fallback) override;
  void* nativeHandle(NativeHandle kind) override;

  // Shows the window and loads its content.
  void showAndLoad();

 private:
  static gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self);
  static gboolean onDeleteEvent(GtkWidget* window, GdkEvent* event, gpointer self);
  static void onDestroy(GtkWidget* window, gpointer self);
  static void onPageIdle(GObject* view, GAsyncResult* result, gpointer self);
  static gboolean onPageCloseTimeout(gpointer self);
  static gboolean onScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);

  void destroyWindow();

  // How long a closing page may take to finish what it is doing.
  static constexpr guint kPageCloseTimeoutMs = 3000;

  const AppConfig& app_;
  WindowConfig window_;
  std::shared_ptr<MailLauncher> mailLauncher_;
  std::function<void(const std::string&)> mailFallback_;
  std::function<void(WkgWebView&)> onClosed_;
  GtkWidget* gtkWindow_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool closing_ = false;
  guint closeTimeout_ = 0;
};

}  // namespace vendrilo
