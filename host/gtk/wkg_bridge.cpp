#include "wkg_bridge.hpp"

#include <libsoup/soup.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "app_config.hpp"
#include "wkg_glib_ptr.hpp"
#include "wkg_scheme.hpp"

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

  const message = (op, args) => {
    const argsText =
      args === undefined || args === null ? '{}' : stringify(args, wellFormedStrings);
    const opText = stringify(wellFormed(toText(op)));
    return '{"op":' + opText + ',"args":' + argsText + ',"token":"' + token + '"}';
  };
  const answerOf = (text) => {
    const answer = parse(text);
    if (answer.ok) return answer.value;
    throw answer.error;
  };

  function invoke(op, args) {
    let reply;
    try {
      reply = post(message(op, args));
    } catch (error) {
      return PromiseType.reject(error);
    }
    return PromiseType.resolve(reply).then(answerOf);
  }

  // A file's bytes go as the body of a request to the host's own address, not through a
  // script message, which can carry text only; bytes the host answers come back so too.
  const request = window.fetch;
  const responseText = Response.prototype.text;
  const responseBytes = Response.prototype.arrayBuffer;
  const headerOf = Headers.prototype.get;
  const Bytes = Uint8Array;
  const encode = encodeURIComponent;
  function invokeWithBytes(op, args, bytes) {
    let sent;
    try {
      const headers = { '@CALL_HEADER@': encode(message(op, args)) };
      sent = apply(request, window, ['@CALL_PATH@', { method: 'POST', headers, body: bytes }]);
    } catch (error) {
      return PromiseType.reject(error);
    }
    return sent.then((response) => {
      if (!response.ok) throw 'bytes refused by the host: ' + response.status;
      // An answer of bytes comes as they are; any other answer as the reply text.
      if (apply(headerOf, response.headers, ['Content-Type']) === '@BYTES_TYPE@') {
        return apply(responseBytes, response, []).then((buffer) => new Bytes(buffer));
      }
      return apply(responseText, response, []).then(answerOf);
    });
  }

  Object.defineProperty(window, '@PROPERTY@', {
    value: Object.freeze({
      invoke: (op, args) => invoke(op, args),
      invokeWithBytes: (op, args, bytes) => invokeWithBytes(op, args, bytes),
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

// Where the view's bridge is found from a request the view sent.
constexpr const char* kBridgeKey = "vendrilo-bridge";

// Far beyond any store the page can hold (about 5 MB): a larger body is refused unread.
constexpr std::size_t kMaxBytesCallSize = 64u << 20;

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
  replaceAll(script, "@CALL_PATH@", kBytesCallPath);
  replaceAll(script, "@CALL_HEADER@", kBytesCallHeader);
  replaceAll(script, "@BYTES_TYPE@", kBytesAnswerType);
  const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
  replaceAll(script, "@PATH_SEPARATOR@", nlohmann::json(separator).dump());
  return script;
}

WkgBridge::WkgBridge(WebView& view, PermissionSet permissions, WritePermission& writePermission,
                     HostServices services)
    : view_(view),
      webView_(GObjectPtr<WebKitWebView>::retain(
          WEBKIT_WEB_VIEW(view.nativeHandle(NativeHandle::webView)))),
      manager_(GObjectPtr<WebKitUserContentManager>::retain(
          webkit_web_view_get_user_content_manager(webView_.get()))) {
  const std::string token = makeBridgeToken();
  dispatch_ =
      std::make_unique<BridgeDispatch>(std::move(permissions), token, writePermission, services);
  const std::string signal =
      "script-message-with-reply-received::" + std::string(kBridgeHandlerName);
  handler_ = g_signal_connect(manager_.get(), signal.c_str(), G_CALLBACK(onMessage), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager_.get(), std::string(kBridgeHandlerName).c_str(), nullptr);
  view.addStartScript(bridgeStartScript(token));
  g_object_set_data(G_OBJECT(webView_.get()), kBridgeKey, this);
}

WkgBridge::~WkgBridge() {
  if (handler_) g_signal_handler_disconnect(manager_.get(), handler_);
  // The view may be gone already; the web view object lives while it is held here.
  if (g_object_get_data(G_OBJECT(webView_.get()), kBridgeKey) == this) {
    g_object_set_data(G_OBJECT(webView_.get()), kBridgeKey, nullptr);
  }
}

WkgBridge* WkgBridge::of(WebKitURISchemeRequest* request) {
  WebKitWebView* webView = webkit_uri_scheme_request_get_web_view(request);
  return webView ? static_cast<WkgBridge*>(g_object_get_data(G_OBJECT(webView), kBridgeKey))
                 : nullptr;
}

CallSource WkgBridge::source() const {
  const gchar* uri = webkit_web_view_get_uri(webView_.get());
  return CallSource{view_.config().label, originOf(uri ? uri : "")};
}

void WkgBridge::dispatch(std::string_view message, std::vector<std::uint8_t> bytes,
                         BridgeDispatch::Reply reply) {
  dispatch_->dispatch(message, std::move(bytes), source(), std::move(reply));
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

  // The answer may come later; both are kept until it has been given.
  self->dispatch_->dispatch(
      message, self->source(),
      [reply = ScriptReplyPtr::retain(reply), context = GObjectPtr<JSCContext>::retain(context)](
          BridgeReply result) { answer(reply.get(), context.get(), result); });
  return TRUE;
}

void answerBytesCall(WebKitURISchemeRequest* request) {
  const auto refuse = [request](int status, const char* reason) {
    const auto body = GBytesPtr::adopt(g_bytes_new_static("", 0));
    finishSchemeRequest(request, body.get(), status, reason, "text/plain");
  };
  WkgBridge* bridge = WkgBridge::of(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* encoded =
      headers ? soup_message_headers_get_one(headers, std::string(kBytesCallHeader).c_str())
              : nullptr;
  if (!bridge || !encoded) return refuse(403, "Forbidden");
  const std::string message = takeString(g_uri_unescape_string(encoded, nullptr));

  std::vector<std::uint8_t> bytes;
  if (const auto body =
          GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request))) {
    // The body is already in memory; reading it does not wait.
    std::uint8_t chunk[64 * 1024];
    gssize read = 0;
    while ((read = g_input_stream_read(body.get(), chunk, sizeof chunk, nullptr, nullptr)) > 0) {
      if (bytes.size() + static_cast<std::size_t>(read) > kMaxBytesCallSize) {
        return refuse(413, "Content Too Large");
      }
      bytes.insert(bytes.end(), chunk, chunk + read);
    }
    if (read < 0) return refuse(400, "Bad Request");
  }

  // The answer may come later; the request is kept until it has been given.
  bridge->dispatch(
      message, std::move(bytes),
      [request = GObjectPtr<WebKitURISchemeRequest>::retain(request)](BridgeReply result) {
        if (result.ok && result.value.is_binary()) {
          const auto& answer = result.value.get_binary();
          const auto body = GBytesPtr::adopt(g_bytes_new(answer.data(), answer.size()));
          return finishSchemeRequest(request.get(), body.get(), 200, "OK", kBytesAnswerType);
        }
        const std::string text = result.toJson();
        const auto body = GBytesPtr::adopt(g_bytes_new(text.data(), text.size()));
        finishSchemeRequest(request.get(), body.get(), 200, "OK", "application/json");
      });
}

}  // namespace vendrilo
