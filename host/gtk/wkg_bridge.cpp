#include "wkg_bridge.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "app_config.hpp"
#include "wkg_glib_ptr.hpp"

namespace vendrilo {
namespace {

// Runs at document start in the app's top frame, before any of the page's scripts. It
// keeps what it needs in its closure, so later page scripts can neither read the token
// nor bend the functions that carry it.
constexpr std::string_view kStartScript = R"js((() => {
  'use strict';
  const token = '@TOKEN@';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers['@HANDLER@'];
  if (!handler) return;
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const toText = String;
  const PromiseType = Promise;
  const apply = Reflect.apply;
  const replace = String.prototype.replace;

  // A lone UTF-16 surrogate has no UTF-8 form; it is carried as U+FFFD.
  const surrogates = /[\uD800-\uDBFF][\uDC00-\uDFFF]|[\uD800-\uDFFF]/g;
  const wellFormed = (text) =>
    apply(replace, text, [surrogates, (units) => (units.length === 2 ? units : '\uFFFD')]);
  const wellFormedStrings = (key, value) => (typeof value === 'string' ? wellFormed(value) : value);

  function invoke(op, args) {
    let reply;
    try {
      const argsText =
        args === undefined || args === null ? '{}' : stringify(args, wellFormedStrings);
      const opText = stringify(wellFormed(toText(op)));
      const message = '{"op":' + opText + ',"args":' + argsText + ',"token":"' + token + '"}';
      reply = post(message);
    } catch (error) {
      return PromiseType.reject(error);
    }
    return PromiseType.resolve(reply).then((text) => {
      const answer = parse(text);
      if (answer.ok) return answer.value;
      throw answer.error;
    });
  }

  Object.defineProperty(window, '@PROPERTY@', {
    value: Object.freeze({
      invoke: (op, args) => invoke(op, args),
      // The host's own path separator, which joins a chosen folder and a file name.
      pathSeparator: @PATH_SEPARATOR@,
    }),
    enumerable: false,
    configurable: false,
    writable: false,
  });

  // The host's dialogs: alert returns at once, confirm gives a promise of the answer.
  window.alert = function alert(message) {
    const text = arguments.length ? toText(message) : '';
    invoke('dialog.message', { text }).catch(() => {});
  };
  window.confirm = function confirm(message) {
    const text = arguments.length ? toText(message) : '';
    return invoke('dialog.confirm', { text }).then(
      (answer) => answer === true,
      () => false,
    );
  };
})();
)js";

// The property name the page looks for (page/bridge/core.js).
constexpr std::string_view kBridgeProperty = "__vendriloHost";

void replaceAll(std::string& text, std::string_view placeholder, std::string_view value) {
  for (auto at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

using ScriptReplyPtr = GRefPtr<WebKitScriptMessageReply, webkit_script_message_reply_ref,
                               webkit_script_message_reply_unref>;

void answer(WebKitScriptMessageReply* reply, JSCContext* context, const BridgeReply& result) {
  const auto value =
      GObjectPtr<JSCValue>::adopt(jsc_value_new_string(context, result.toJson().c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
}

}  // namespace

std::string bridgeStartScript(std::string_view token) {
  std::string script(kStartScript);
  replaceAll(script, "@TOKEN@", token);
  replaceAll(script, "@HANDLER@", kBridgeHandlerName);
  replaceAll(script, "@PROPERTY@", kBridgeProperty);
  const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
  replaceAll(script, "@PATH_SEPARATOR@", nlohmann::json(separator).dump());
  return script;
}

WkgBridge::WkgBridge(WebView& view, PermissionSet permissions, WritePermission& writePermission,
                     HostServices services)
    : view_(view),
      manager_(
          GObjectPtr<WebKitUserContentManager>::retain(webkit_web_view_get_user_content_manager(
              WEBKIT_WEB_VIEW(view.nativeHandle(NativeHandle::webView))))) {
  const std::string token = makeBridgeToken();
  dispatch_ =
      std::make_unique<BridgeDispatch>(std::move(permissions), token, writePermission, services);
  const std::string signal =
      "script-message-with-reply-received::" + std::string(kBridgeHandlerName);
  handler_ = g_signal_connect(manager_.get(), signal.c_str(), G_CALLBACK(onMessage), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager_.get(), std::string(kBridgeHandlerName).c_str(), nullptr);
  view.addStartScript(bridgeStartScript(token));
}

WkgBridge::~WkgBridge() {
  if (handler_) g_signal_handler_disconnect(manager_.get(), handler_);
}

gboolean WkgBridge::onMessage(WebKitUserContentManager*, JSCValue* value,
                              WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<WkgBridge*>(data);
  JSCContext* context = jsc_value_get_context(value);
  if (!jsc_value_is_string(value)) {
    answer(reply, context, BridgeReply::failure("invalid bridge call"));
    return TRUE;
  }
  const std::string message = takeString(jsc_value_to_string(value));

  // The message says nothing trustworthy about its sender; the window is this one and
  // the origin is that of the page it shows now.
  auto* webView = static_cast<WebKitWebView*>(self->view_.nativeHandle(NativeHandle::webView));
  const gchar* uri = webView ? webkit_web_view_get_uri(webView) : nullptr;
  const CallSource source{self->view_.config().label, originOf(uri ? uri : "")};

  // The answer may come later; both are kept until it has been given.
  self->dispatch_->dispatch(
      message, source,
      [reply = ScriptReplyPtr::retain(reply), context = GObjectPtr<JSCContext>::retain(context)](
          BridgeReply result) { answer(reply.get(), context.get(), result); });
  return TRUE;
}

}  // namespace vendrilo
