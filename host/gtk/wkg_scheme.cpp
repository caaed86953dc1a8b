#include "wkg_scheme.hpp"

#include <libsoup/soup.h>

#include <string>

#include "bridge_dispatch.hpp"
#include "wkg_bridge.hpp"
#include "wkg_glib_ptr.hpp"

namespace vendrilo {

void finishSchemeRequest(WebKitURISchemeRequest* request, GBytes* body, int status,
                         const char* reason, const char* contentType) {
  const auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(body));
  const auto owned = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(body))));
  WebKitURISchemeResponse* response = owned.get();
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
  if (contentType) {
    // fetch() reads the type from the header, the loader from the response itself.
    webkit_uri_scheme_response_set_content_type(response, contentType);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", contentType);
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes them over
  }
  webkit_uri_scheme_request_finish_with_response(request, response);
}

namespace {

void answerPageRequest(WebKitURISchemeRequest* request, gpointer data) {
  const auto& config = *static_cast<const AppConfig*>(data);
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const std::string prefix = config.origin + "/";
  // The scheme answers for the app's own host only.
  const bool atOrigin = uri.compare(0, prefix.size(), prefix) == 0;
  const std::string_view path = webkit_uri_scheme_request_get_path(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (atOrigin && method && std::string_view(method) == "POST" && path == kBytesCallPath) {
    return answerBytesCall(request);
  }
  const PageFileAnswer answer = atOrigin ? config.pageFiles.lookup(path)
                                         : PageFileAnswer{PageFileError{404, "not the app origin"}};

  if (const auto* file = std::get_if<PageFile>(&answer)) {
    const auto body = GBytesPtr::adopt(g_bytes_new(file->bytes.data(), file->bytes.size()));
    const std::string type(file->mimeType);
    finishSchemeRequest(request, body.get(), 200, "OK", type.c_str());
    return;
  }
  const auto& failure = std::get<PageFileError>(answer);
  const auto body = GBytesPtr::adopt(g_bytes_new_static("", 0));
  finishSchemeRequest(request, body.get(), failure.status,
                      failure.status == 404 ? "Not Found" : "Internal Error", "text/plain");
}

}  // namespace

void registerPageScheme(WebKitWebContext* context, const AppConfig& config) {
  const std::string scheme = config.origin.substr(0, config.origin.find(':'));
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), answerPageRequest,
                                         const_cast<AppConfig*>(&config), nullptr);
}

}  // namespace vendrilo
