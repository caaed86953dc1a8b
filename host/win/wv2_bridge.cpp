#include "wv2_bridge.hpp"

#include <map>
#include <utility>

#include "bridge_script.hpp"
#include "windows_api.hpp"
#include "wv2_bridge_channel_js.hpp"

namespace vendrilo {
namespace {

// Each view's bridge, found from the view that sent a request. Only the main thread
// reaches it.
std::map<ICoreWebView2*, Wv2Bridge*>& bridges() {
  static std::map<ICoreWebView2*, Wv2Bridge*> byView;
  return byView;
}

// The origin of the document `webView` shows now.
std::string originShown(ICoreWebView2* webView) {
  CoTaskString uri;
  if (!webView || FAILED(webView->get_Source(uri.out()))) return {};
  return originOf(windows::narrow(uri.get()));
}

}  // namespace

Wv2Bridge::Wv2Bridge(WebView& view, PermissionSet permissions, WritePermission& writePermission,
                     BridgePorts ports)
    : view_(view),
      webView_(static_cast<ICoreWebView2*>(view.nativeHandle(NativeHandle::webView))),
      origin_(permissions.origin()) {
  const std::string token = makeBridgeToken();
  dispatch_ =
      std::make_unique<BridgeDispatch>(std::move(permissions), token, writePermission, ports);
  webView_->add_WebMessageReceived(
      comHandler<ICoreWebView2WebMessageReceivedEventHandler>(
          IID_ICoreWebView2WebMessageReceivedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            onMessage(args);
            return S_OK;
          })
          .Get(),
      &messages_);
  // The channel needs no name: the view has one channel of web messages.
  view.addStartScript(bridgeStartScript(token, origin_, {kWv2BridgeChannelJs, ""}));
  bridges()[webView_.Get()] = this;
}

Wv2Bridge::~Wv2Bridge() {
  webView_->remove_WebMessageReceived(messages_);
  bridges().erase(webView_.Get());
}

Wv2Bridge* Wv2Bridge::of(ICoreWebView2* webView) {
  const auto found = bridges().find(webView);
  return found == bridges().end() ? nullptr : found->second;
}

CallSource Wv2Bridge::source() const {
  return CallSource{view_.config().label, originShown(webView_.Get())};
}

BridgeEndpoint Wv2Bridge::endpoint() const { return BridgeEndpoint{*dispatch_, source()}; }

void Wv2Bridge::onMessage(ICoreWebView2WebMessageReceivedEventArgs* args) {
  // The sending document's address as the engine reports it, not the view's: a message
  // that was on its way while the view navigated is judged by where it came from.
  CoTaskString sender;
  args->get_Source(sender.out());
  const CallSource from{view_.config().label, originOf(windows::narrow(sender.get()))};
  CoTaskString text;
  if (FAILED(args->TryGetWebMessageAsString(text.out()))) {
    return post(BridgeReply::failure("invalid bridge call"));
  }
  // The answer may come later, from another task of the main thread.
  dispatch_->dispatch(windows::narrow(text.get()), from,
                      [this, alive = std::weak_ptr<int>(alive_)](BridgeReply reply) {
                        if (!alive.expired()) post(reply);
                      });
}

void Wv2Bridge::post(const BridgeReply& reply) const {
  // A reply can name what a file holds; it goes to the app's own document alone.
  if (originShown(webView_.Get()) != origin_) return;
  const auto text = windows::widen(reply.toJson());
  if (text) webView_->PostWebMessageAsString(text->c_str());
}

}  // namespace vendrilo
