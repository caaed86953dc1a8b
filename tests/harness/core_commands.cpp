#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <stdexcept>

#include "harness_service.hpp"
#include "wkg_glib_ptr.hpp"
#include "wkg_mail_launcher.hpp"

namespace vendrilo::harness {

namespace {

WebView& mainView(HarnessContext& context) {
  if (!context.mainView) throw std::runtime_error("the main window is not open");
  return *context.mainView;
}

GtkWindow* mainWindow(HarnessContext& context) {
  return GTK_WINDOW(mainView(context).nativeHandle(NativeHandle::window));
}

struct PendingEval {
  Reply reply;
};

void evalFinished(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingEval> pending(static_cast<PendingEval*>(data));
  GError* failure = nullptr;
  const auto value =
      GObjectPtr<JSCValue>::adopt(webkit_web_view_call_async_javascript_function_finish(
          WEBKIT_WEB_VIEW(view), result, &failure));
  const GErrorPtr error(failure);
  if (!value) return pending->reply.fail(error ? error->message : "the script failed");
  // undefined has no JSON text; it answers null.
  const GStrPtr text(jsc_value_is_undefined(value.get()) ? nullptr
                                                         : jsc_value_to_json(value.get(), 0));
  pending->reply.ok(text ? Json::parse(text.get()) : Json());
}

}  // namespace

void addCoreCommands(CommandTable& commands, HarnessContext& context) {
  // {"script": "<body of an async function>"}: its awaited return value, as JSON.
  commands.add("eval", [&context](const Json& request, const Reply& reply) {
    const std::string script = request.at("script").get<std::string>();
    auto* view = WEBKIT_WEB_VIEW(mainView(context).nativeHandle(NativeHandle::webView));
    webkit_web_view_call_async_javascript_function(
        view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        nullptr, evalFinished, new PendingEval{reply});
  });

  commands.add("window", [&context](const Json&, const Reply& reply) {
    GtkWindow* window = mainWindow(context);
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    reply.ok(Json{{"title", gtk_window_get_title(window)},
                  {"width", width},
                  {"height", height},
                  {"visible", static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(window)))},
                  {"resizable", static_cast<bool>(gtk_window_get_resizable(window))}});
  });

  // {"width", "height"}: resizes the window as the user would by dragging its border.
  commands.add("resize", [&context](const Json& request, const Reply& reply) {
    gtk_window_resize(mainWindow(context), request.at("width").get<int>(),
                      request.at("height").get<int>());
    reply.ok();
  });

  commands.add("mailto",
               [&context](const Json&, const Reply& reply) { reply.ok(Json(context.mail->uris)); });
  // From now on the addresses go on to the system's own mail program as well.
  commands.add("systemMail", [&context](const Json&, const Reply& reply) {
    context.mail->system = std::make_shared<WkgSystemMailLauncher>();
    reply.ok();
  });

  // The main window's draws since the last time this was asked, as wall-clock ms.
  commands.add("draws", [&context](const Json&, const Reply& reply) {
    Json times = Json::array();
    for (const double at : context.draws) times.push_back(at);
    context.draws.clear();
    reply.ok(times);
  });

  // The close button: answered at once, the process ends when the window has closed.
  commands.add("close", [&context](const Json&, const Reply& reply) {
    reply.ok();
    mainView(context).requestClose();
  });
}

}  // namespace vendrilo::harness
