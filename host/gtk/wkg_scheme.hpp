#pragma once

#include <webkit2/webkit2.h>

#include "app_config.hpp"

namespace vendrilo {

// Answers a request of the page's scheme with `body`; `contentType` may be null.
void finishSchemeRequest(WebKitURISchemeRequest* request, GBytes* body, int status,
                         const char* reason, const char* contentType);

// Serves the page files at the app origin through a custom scheme of `context`. The
// scheme is secure and CORS-enabled (module scripts need both) but never "local".
// A call that carries bytes, posted to the bridge's address, goes to the bridge of the
// view that sent it (`answerBytesCall`). Must run before the context's first web view exists.
// `config` must outlive `context`.
void registerPageScheme(WebKitWebContext* context, const AppConfig& config);

}  // namespace vendrilo
