#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <string_view>

#include "bridge_dispatch.hpp"
#include "platform.hpp"
#include "wkg_glib_ptr.hpp"

namespace vendrilo {

// Name of the script message channel the bridge talks through.
inline constexpr std::string_view kBridgeHandlerName = "vendriloBridge";

// The page bridge of one web view: a start script that puts the bridge object on the
// page's global object and replaces alert and confirm, and the message handler that
// answers its calls. Every call carries this run's token, which only the start script
// knows; the handler exists in every frame, the token only in the app's top frame.
class WkgBridge {
 public:
  WkgBridge(WebView& view, PermissionSet permissions, WritePermission& writePermission,
            HostServices services);
  WkgBridge(const WkgBridge&) = delete;
  WkgBridge& operator=(const WkgBridge&) = delete;
  ~WkgBridge();

 private:
  static gboolean onMessage(WebKitUserContentManager* manager, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self);

  WebView& view_;
  GObjectPtr<WebKitUserContentManager> manager_;
  std::unique_ptr<BridgeDispatch> dispatch_;
  gulong handler_ = 0;
};

// The start script with `token` in it.
std::string bridgeStartScript(std::string_view token);

}  // namespace vendrilo
