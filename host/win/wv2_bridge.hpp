#pragma once

#include <memory>

#include "WebView2.h"
#include "bridge_dispatch.hpp"
#include "page_requests.hpp"
#include "platform.hpp"
#include "wv2_com.hpp"

namespace vendrilo {

// The page bridge of one web view: the start script (bridge_script.hpp) with this
// backend's channel (wv2_bridge_channel.js), which puts the bridge object on the page's
// global object and replaces alert and confirm, and the handler of the view's web
// messages that answers its calls. Every call carries this run's token, which only the
// start script knows, in the app's top frame; the view's web messages come from its top
// document alone (a frame's go to the frame's own event, which nobody hears).
class Wv2Bridge {
 public:
  Wv2Bridge(WebView& view, PermissionSet permissions, WritePermission& writePermission,
            BridgePorts ports);
  Wv2Bridge(const Wv2Bridge&) = delete;
  Wv2Bridge& operator=(const Wv2Bridge&) = delete;
  ~Wv2Bridge();

  // The bridge of `webView`, for its calls that carry bytes; null when it has none.
  static Wv2Bridge* of(ICoreWebView2* webView);
  // Where this view's calls with bytes go (see page_requests.hpp).
  [[nodiscard]] BridgeEndpoint endpoint() const;

 private:
  // The call's source: this window and the origin of the document it shows now. A call
  // says nothing trustworthy about its sender itself.
  [[nodiscard]] CallSource source() const;
  void onMessage(ICoreWebView2WebMessageReceivedEventArgs* args);
  // Posts `reply` to the page, unless the view has left the app's origin meanwhile.
  void post(const BridgeReply& reply) const;

  WebView& view_;
  ComPtr<ICoreWebView2> webView_;
  std::string origin_;
  std::unique_ptr<BridgeDispatch> dispatch_;
  EventRegistrationToken messages_{};
  // Held only here: a reply that comes once the bridge has gone checks it is still set.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vendrilo
