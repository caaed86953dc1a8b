#pragma once

#include <webkit2/webkit2.h>

#include "app_config.hpp"

namespace vendrilo {

// Serves the page files at the app origin through a custom scheme of `context`. The
// scheme is secure and CORS-enabled (module scripts need both) but never "local".
// Must run before the context's first web view exists. `config` must outlive `context`.
void registerPageScheme(WebKitWebContext* context, const AppConfig& config);

}  // namespace vendrilo
