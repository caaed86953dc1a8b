#include "wkg_web_view.hpp"

#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "identity.hpp"
#include "navigation.hpp"
#include "window_icon.hpp"
#include "wkg_engine_style.hpp"
#include "wkg_glib_ptr.hpp"
#include "wkg_print.hpp"

namespace vendrilo {

namespace {

GObjectPtr<GdkPixbuf> makeWindowIcon() {
  const auto pixels = windowIconRgba();
  const auto bytes = GBytesPtr::adopt(g_bytes_new_static(pixels.data(), pixels.size()));
  return GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, kWindowIconSize,
                                kWindowIconSize, kWindowIconSize * 4));
}

bool isZoomKey(guint key) {
  switch (key) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
    case GDK_KEY_0:
    case GDK_KEY_KP_Add:
    case GDK_KEY_KP_Subtract:
    case GDK_KEY_KP_0:
    case GDK_KEY_KP_Insert:
      return true;
    default:
      return false;
  }
}

// Runs once the page has finished the task it is running, then waits for the saves still
// under way (the page marks its root while it saves, and a save ends once its write is
// durable), then makes a round trip to the network process, which answers through the
// same storage queue, after every write before it.
constexpr const char* kFlushStorage =
    "const root = document.documentElement;"
    "if (root && root.hasAttribute('data-saving'))"
    "  await new Promise((resolve) => new MutationObserver((_, observer) => {"
    "    if (root.hasAttribute('data-saving')) return;"
    "    observer.disconnect();"
    "    resolve();"
    "  }).observe(root, { attributes: true }));"
    "try { await indexedDB.databases(); } catch {}";

// The allow list of what is added to the page: its own addresses only.
std::string pagesOf(const AppConfig& app) { return app.origin + "/*"; }

// Ctrl with plus, minus or zero zooms in most web views; the page has a fixed size.
gboolean swallowZoomKeys(GtkWidget*, GdkEventKey* event, gpointer) {
  return (event->state & GDK_CONTROL_MASK) && isZoomKey(event->keyval);
}

// Ctrl with the mouse wheel, likewise.
gboolean swallowZoomScroll(GtkWidget*, GdkEventScroll* event, gpointer) {
  return (event->state & GDK_CONTROL_MASK) != 0;
}

// The page never opens windows of its own.
GtkWidget* refuseNewWindow(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// The fill level under the backup buttons asks the engine how much room the records have
// (navigator.storage.estimate()); WebKitGTK ships that interface switched off.
void enableStorageEstimate(WebKitSettings* settings) {
  const auto features =
      GRefPtr<WebKitFeatureList, webkit_feature_list_ref, webkit_feature_list_unref>::adopt(
          webkit_settings_get_all_features());
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
    const std::string_view name = webkit_feature_get_identifier(feature);
    if (name == "StorageAPI" || name == "StorageAPIEstimate") {
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
  }
}

}  // namespace

WkgWebView::WkgWebView(const AppConfig& app, WindowConfig window, WebKitWebContext* context,
                       std::shared_ptr<MailLauncher> mailLauncher, bool pageConsoleToStderr,
                       std::function<void(WkgWebView&)> onClosed)
    : app_(app),
      window_(std::move(window)),
      mailLauncher_(std::move(mailLauncher)),
      onClosed_(std::move(onClosed)) {
  const auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new_with_settings(
      // Measured: rendering without the GPU path saves ~70 MB in the web process.
      "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER,
      "enable-write-console-messages-to-stdout", pageConsoleToStderr,
      "javascript-can-open-windows-automatically", FALSE, "enable-back-forward-navigation-gestures",
      FALSE, "allow-file-access-from-file-urls", FALSE, "allow-universal-access-from-file-urls",
      FALSE, nullptr));
  enableStorageEstimate(settings.get());
  const auto content =
      GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  const std::string pages = pagesOf(app_);
  const gchar* allowList[] = {pages.c_str(), nullptr};
  const auto engineStyle =
      GRefPtr<WebKitUserStyleSheet, webkit_user_style_sheet_ref, webkit_user_style_sheet_unref>::
          adopt(webkit_user_style_sheet_new(kEngineStyle.data(),
                                            WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                            WEBKIT_USER_STYLE_LEVEL_USER, allowList, nullptr));
  webkit_user_content_manager_add_style_sheet(content.get(), engineStyle.get());
  view_ =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings",
                                   settings.get(), "user-content-manager", content.get(), nullptr));

  // Dropped files are taken by nobody: the page sees no drop events.
  gtk_drag_dest_unset(GTK_WIDGET(view_));
  g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  g_signal_connect(view_, "create", G_CALLBACK(refuseNewWindow), nullptr);
  connectPrinting(view_);
  g_signal_connect(view_, "scroll-event", G_CALLBACK(swallowZoomScroll), nullptr);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(onScriptDialog), this);

  gtkWindow_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gtkWindow = GTK_WINDOW(gtkWindow_);
  gtk_window_set_title(gtkWindow, window_.title.c_str());
  gtk_window_set_default_size(gtkWindow, window_.width, window_.height);
  gtk_window_set_resizable(gtkWindow, window_.resizable);
  gtk_window_set_icon(gtkWindow, makeWindowIcon().get());
  gtk_container_add(GTK_CONTAINER(gtkWindow_), GTK_WIDGET(view_));
  g_signal_connect(gtkWindow_, "key-press-event", G_CALLBACK(swallowZoomKeys), nullptr);
  g_signal_connect(gtkWindow_, "delete-event", G_CALLBACK(onDeleteEvent), this);
  g_signal_connect(gtkWindow_, "destroy", G_CALLBACK(onDestroy), this);
}

WkgWebView::~WkgWebView() {
  if (closeTimeout_) g_source_remove(closeTimeout_);
  if (gtkWindow_) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(gtkWindow_, this);
    gtk_widget_destroy(gtkWindow_);
  }
}

void WkgWebView::addStartScript(const std::string& source) {
  const std::string pages = pagesOf(app_);
  const gchar* allowList[] = {pages.c_str(), nullptr};
  const auto script =
      GRefPtr<WebKitUserScript, webkit_user_script_ref, webkit_user_script_unref>::adopt(
          webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr));
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view_),
                                         script.get());
}

void WkgWebView::evaluate(const std::string& script) {
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void WkgWebView::requestClose() {
  if (!gtkWindow_ || !gtk_widget_get_realized(gtkWindow_)) return;
  // The same event the window manager sends for a click on the close button.
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(gtkWindow_)));
  event->any.send_event = TRUE;
  gtk_main_do_event(event);
  gdk_event_free(event);
}

void WkgWebView::onMailNotLaunched(std::function<void(const std::string& uri)> fallback) {
  mailFallback_ = std::move(fallback);
}

void* WkgWebView::nativeHandle(NativeHandle kind) {
  switch (kind) {
    case NativeHandle::window:
      return gtkWindow_;
    case NativeHandle::webView:
      return view_;
  }
  return nullptr;
}

void WkgWebView::showAndLoad() {
  gtk_widget_show_all(gtkWindow_);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  gtk_window_present(GTK_WINDOW(gtkWindow_));
  const std::string url = app_.urlOf(window_);
  // The first document goes to the engine with its address straight from the page files,
  // which spares a round trip through the scheme at start; what it loads, and a reload,
  // come through the scheme.
  const PageFileAnswer answer = app_.pageFiles.lookup(window_.contentPath);
  const auto* file = std::get_if<PageFile>(&answer);
  if (!file || file->mimeType != "text/html") {
    webkit_web_view_load_uri(view_, url.c_str());
    return;
  }
  const auto bytes = GBytesPtr::adopt(g_bytes_new(file->bytes.data(), file->bytes.size()));
  webkit_web_view_load_bytes(view_, bytes.get(), "text/html", "UTF-8", url.c_str());
}

gboolean WkgWebView::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // responses: the default
  }
  auto* self = static_cast<WkgWebView*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const NavigationVerdict verdict = judgeNavigation(uri, self->app_.origin);
  if (verdict == NavigationVerdict::allow &&
      type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Whatever else happens, the page stays where it is.
  webkit_policy_decision_ignore(decision);
  if (verdict == NavigationVerdict::handToMailer) {
    if (!self->mailLauncher_->launch(uri) && self->mailFallback_) self->mailFallback_(uri);
  } else {
    // A trace for whoever wonders why a link did nothing; the address is cut short,
    // as a data: address can carry a whole document.
    constexpr std::size_t kShownLength = 80;
    std::cerr << kProductName << ": refused to leave the page for " << uri.substr(0, kShownLength)
              << (uri.size() > kShownLength ? "…" : "") << '\n';
  }
  return TRUE;
}

// Closing waits for the page: the window goes out of sight at once, the page finishes
// the script it is running (and with it every write to its storage), and only then is
// the view destroyed. A page that does not answer in time is closed all the same.
gboolean WkgWebView::onDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<WkgWebView*>(data);
  if (!self->closing_) {
    self->closing_ = true;
    gtk_widget_hide(self->gtkWindow_);
    self->closeTimeout_ = g_timeout_add(kPageCloseTimeoutMs, onPageCloseTimeout, self);
    webkit_web_view_call_async_javascript_function(self->view_, kFlushStorage, -1, nullptr,
                                                   "vendrilo-close", nullptr, nullptr, onPageIdle,
                                                   self);
  }
  return TRUE;
}

void WkgWebView::onPageIdle(GObject* view, GAsyncResult* result, gpointer data) {
  // Only that the page got here matters, not what it answered.
  GObjectPtr<JSCValue>::adopt(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(view), result, nullptr));
  static_cast<WkgWebView*>(data)->destroyWindow();
}

gboolean WkgWebView::onPageCloseTimeout(gpointer data) {
  auto* self = static_cast<WkgWebView*>(data);
  self->closeTimeout_ = 0;
  self->destroyWindow();
  return G_SOURCE_REMOVE;
}

// A page that asks before it is left is not asked on the way out: the window is gone.
gboolean WkgWebView::onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* self = static_cast<WkgWebView*>(data);
  if (!self->closing_ ||
      webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    return FALSE;
  }
  webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  return TRUE;
}

void WkgWebView::destroyWindow() {
  if (closeTimeout_) g_source_remove(closeTimeout_);
  closeTimeout_ = 0;
  if (gtkWindow_) gtk_widget_destroy(gtkWindow_);
}

void WkgWebView::onDestroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<WkgWebView*>(data);
  if (self->closeTimeout_) g_source_remove(self->closeTimeout_);
  self->closeTimeout_ = 0;
  self->gtkWindow_ = nullptr;
  self->view_ = nullptr;
  self->onClosed_(*self);
}

}  // namespace vendrilo
