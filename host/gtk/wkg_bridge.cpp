/*
 * Connects a web view's script messages to a BridgeDispatch and sends each result back to the page
 * as JSON text. The constructor makes a token and gives it to both the dispatch and the start
 * script, so the two sides agree on it. Messages arrive in onMessage, which passes them on with
 * the source read from the view at that moment. Requests of the custom URI scheme find the same
 * bridge through a pointer stored on the web view object.
 */
#include "wkg_bridge.hpp"

#include <utility>

#include "app_config.hpp"
#include "bridge_script.hpp"
#include "wkg_bridge_channel_js.hpp"
#include "wkg_glib_ptr.hpp"

namespace vendrilo {
namespace {

// Where the view's bridge is found from a request the view sent.
constexpr const char* kBridgeKey = "vendrilo-bridge";

using ScriptReplyPtr = GRefPtr<WebKitScriptMessageReply, webkit_script_message_reply_ref,
                               webkit_script_message_reply_unref>;

void answer(WebKitScriptMessageReply* reply, JSCContext* context, const BridgeReply& result) {
  const auto value =
      GObjectPtr<JSCValue>::adopt(jsc_value_new_string(context, result.toJson().c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
}

}  // namespace

WkgBridge::WkgBridge(WebView& view, PermissionSet permissions, WritePermission& writePermission,
                     BridgePorts ports)
    : view_(view),
      webView_(GObjectPtr<WebKitWebView>::retain(
          WEBKIT_WEB_VIEW(view.nativeHandle(NativeHandle::webView)))),
      manager_(GObjectPtr<WebKitUserContentManager>::retain(
          webkit_web_view_get_user_content_manager(webView_.get()))) {
  const std::string token = makeBridgeToken();
  // Read before the next statement, which moves `permissions` away.
  const std::string origin = permissions.origin();
  dispatch_ =
      std::make_unique<BridgeDispatch>(std::move(permissions), token, writePermission, ports);
  // The signal's detail limits it to one channel:
  // "script-message-with-reply-received::vendriloBridge".
  const std::string signal =
      "script-message-with-reply-received::" + std::string(kBridgeHandlerName);
  // Connected before the handler is registered, so that no message can arrive while nobody
  // listens.
  handler_ = g_signal_connect(manager_.get(), signal.c_str(), G_CALLBACK(onMessage), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager_.get(), std::string(kBridgeHandlerName).c_str(), nullptr);
  view.addStartScript(bridgeStartScript(token, origin, {kWkgBridgeChannelJs, kBridgeHandlerName}));
  // A plain pointer without ownership; the destructor has to clear it.
  g_object_set_data(G_OBJECT(webView_.get()), kBridgeKey, this);
}

WkgBridge::~WkgBridge() {
  if (handler_) g_signal_handler_disconnect(manager_.get(), handler_);
  // The view may be gone already; the web view object lives while it is held here.
  if (g_object_get_data(G_OBJECT(webView_.get()), kBridgeKey) == this) {
    // Cleared only while it still points here, so another bridge's entry would stay.
    g_object_set_data(G_OBJECT(webView_.get()), kBridgeKey, nullptr);
  }
}

WkgBridge* WkgBridge::of(WebKitURISchemeRequest* request) {
  WebKitWebView* webView = webkit_uri_scheme_request_get_web_view(request);
  return webView ? static_cast<WkgBridge*>(g_object_get_data(G_OBJECT(webView), kBridgeKey))
                 : nullptr;
}

CallSource WkgBridge::source() const {
  // The URI is null until the view has loaded something; originOf then gets an empty text.
  const gchar* uri = webkit_web_view_get_uri(webView_.get());
  return CallSource{view_.config().label, originOf(uri ? uri : "")};
}

BridgeEndpoint WkgBridge::endpoint() const { return BridgeEndpoint{*dispatch_, source()}; }

gboolean WkgBridge::onMessage(WebKitUserContentManager*, JSCValue* value,
                              WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<WkgBridge*>(data);
  JSCContext* context = jsc_value_get_context(value);
  if (!jsc_value_is_string(value)) {
    // Answered as a failure, so the page's call does not stay pending.
    answer(reply, context, BridgeReply::failure("invalid bridge call"));
    return TRUE;
  }
  const std::string message = takeString(jsc_value_to_string(value));

  // The answer may come later; both are kept until it has been given.
  self->dispatch_->dispatch(
      message, self->source(),
      [reply = ScriptReplyPtr::retain(reply), context = GObjectPtr<JSCContext>::retain(context)](
          BridgeReply result) { answer(reply.get(), context.get(), result); });
  // TRUE tells WebKit that the reply is taken care of, even when it is given later.
  return TRUE;
}

}  // namespace vendrilo
