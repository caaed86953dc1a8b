#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string_view>

#include "bridge_dispatch.hpp"
#include "page_requests.hpp"
#include "platform.hpp"
#include "wkg_glib_ptr.hpp"

namespace vendrilo {

// Name of the script message channel the bridge talks through.
inline constexpr std::string_view kBridgeHandlerName = "vendriloBridge";

// The page bridge of one web view: the start script (bridge_script.hpp) with this
// backend's channel (wkg_bridge_channel.js), which puts the bridge object on the page's
// global object and replaces alert and confirm, and the message handler that answers
// its calls. Every call carries this run's token, which only the start script
// knows; the handler exists in every frame, the token only in the app's top frame.
class WkgBridge {
 public:
  WkgBridge(WebView& view, PermissionSet permissions, WritePermission& writePermission,
            BridgePorts ports);
  WkgBridge(const WkgBridge&) = delete;
  WkgBridge& operator=(const WkgBridge&) = delete;
  ~WkgBridge();

  // The bridge of the view that sent `request`, a call posted with bytes; null when that
  // view has none.
  static WkgBridge* of(WebKitURISchemeRequest* request);
  // Where this view's calls with bytes go (see page_requests.hpp).
  [[nodiscard]] BridgeEndpoint endpoint() const;

 private:
  // The call's source: this window and the origin of the page it shows now. A call says
  // nothing trustworthy about its sender itself.
  [[nodiscard]] CallSource source() const;
  static gboolean onMessage(WebKitUserContentManager* manager, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self);

  WebView& view_;
  GObjectPtr<WebKitWebView> webView_;
  GObjectPtr<WebKitUserContentManager> manager_;
  std::unique_ptr<BridgeDispatch> dispatch_;
  gulong handler_ = 0;
};

}  // namespace vendrilo
