#pragma once

#include "WebView2.h"
#include "app_config.hpp"

namespace vendrilo {

// Answers every request `webView` makes at the app's origin, from its frames too, through
// the core's page-request routing (page_requests.hpp): the page files from the
// executable, and the calls that carry bytes through the view's bridge (wv2_bridge.hpp).
// The scheme itself is registered with the environment (wv2_environment_options.hpp).
void serveAppOrigin(ICoreWebView2* webView, ICoreWebView2Environment* environment,
                    const AppConfig& config);

}  // namespace vendrilo
