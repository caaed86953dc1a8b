#include "harness_service.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app_config.hpp"
#include "wkg_glib_ptr.hpp"

namespace vendrilo::harness {

namespace {

// The page is ready once its load event has fired and it has marked itself started: its
// start-up waits for the record store, which the load event does not wait for.
constexpr const char* kAwaitLoad =
    "if (document.readyState !== 'complete')"
    "  await new Promise((resolve) => addEventListener('load', resolve, { once: true }));"
    "const root = document.documentElement;"
    "if (!root.hasAttribute('data-started'))"
    "  await new Promise((resolve) => new MutationObserver((_, observer) => {"
    "    if (!root.hasAttribute('data-started')) return;"
    "    observer.disconnect();"
    "    resolve();"
    "  }).observe(root, { attributes: true }));";

void loadAwaited(GObject* view, GAsyncResult* result, gpointer) {
  GError* failure = nullptr;
  GObjectPtr<JSCValue>::adopt(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(view), result, &failure));
  // A page replaced while we waited announces itself with its own load.
  if (const GErrorPtr error{failure}) return;
  ControlChannel::send(Json{{"event", "ready"}});
}

void announceReady(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_call_async_javascript_function(view, kAwaitLoad, -1, nullptr, nullptr, nullptr,
                                                 nullptr, loadAwaited, nullptr);
}

// Connected after the window's own handler: the draw has been done when this runs.
gboolean noteDraw(GtkWidget*, cairo_t*, gpointer data) {
  auto& draws = static_cast<HarnessContext*>(data)->draws;
  draws.push_back(static_cast<double>(g_get_real_time()) / 1000.0);
  if (draws.size() > HarnessContext::kDrawsKept) draws.pop_front();
  return FALSE;
}

}  // namespace

void HarnessService::attach(WebView& view) {
  if (view.config().label != "main") return;
  context_.mainView = &view;
  g_signal_connect(view.nativeHandle(NativeHandle::webView), "load-changed",
                   G_CALLBACK(announceReady), nullptr);
  g_signal_connect_after(view.nativeHandle(NativeHandle::webView), "draw", G_CALLBACK(noteDraw),
                         &context_);
  channel_ = std::make_unique<ControlChannel>(
      [this](const Json& request) {
        commands_.run(request, Reply(request.value("id", Json()), ControlChannel::send));
      },
      // Nobody is listening any more: leave as the user would.
      [this] {
        if (context_.mainView) context_.mainView->requestClose();
      });
}

}  // namespace vendrilo::harness
