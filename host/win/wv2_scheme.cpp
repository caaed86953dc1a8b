#include "wv2_scheme.hpp"

#include <shlwapi.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "page_requests.hpp"
#include "windows_api.hpp"
#include "wv2_bridge.hpp"
#include "wv2_com.hpp"

namespace vendrilo {
namespace {

std::wstring wide(std::string_view text) { return windows::widen(text).value_or(L""); }

// One request being answered; the answer may come after the event has returned.
struct PendingAnswer {
  ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args;
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Deferral> deferral;
  bool answered = false;
};

void finish(PendingAnswer& pending, const PageResponse& answer) {
  pending.answered = true;
  // The stream holds its own copy of the bytes.
  ComPtr<IStream> body;
  body.Attach(SHCreateMemStream(answer.body.empty() ? nullptr : answer.body.data(),
                                static_cast<UINT>(answer.body.size())));
  // fetch() and the module loader read the type from the header. A new version's page
  // must never meet a module of the old one kept from an earlier run.
  const std::wstring headers =
      L"Content-Type: " + wide(answer.contentType) + L"\r\nCache-Control: no-store";
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(pending.environment->CreateWebResourceResponse(
          body.Get(), answer.status, wide(answer.reason).c_str(), headers.c_str(),
          response.GetAddressOf()))) {
    pending.args->put_Response(response.Get());
  }
  if (pending.deferral) pending.deferral->Complete();
}

// The request as the core reads it: its address, method, headers and body.
PageRequest pageRequestOf(ICoreWebView2WebResourceRequest* request, std::string& uri,
                          std::string& method) {
  CoTaskString uriText;
  CoTaskString methodText;
  request->get_Uri(uriText.out());
  request->get_Method(methodText.out());
  uri = windows::narrow(uriText.get());
  method = windows::narrow(methodText.get());

  ComPtr<ICoreWebView2HttpRequestHeaders> headers;
  request->get_Headers(headers.GetAddressOf());
  PageRequest page{uri, method, {}, {}};
  page.header = [headers](std::string_view name) -> std::optional<std::string> {
    BOOL has = FALSE;
    const std::wstring wideName = wide(name);
    if (!headers || FAILED(headers->Contains(wideName.c_str(), &has)) || !has) return std::nullopt;
    CoTaskString value;
    if (FAILED(headers->GetHeader(wideName.c_str(), value.out()))) return std::nullopt;
    return windows::narrow(value.get());
  };
  ComPtr<IStream> content;
  if (SUCCEEDED(request->get_Content(content.GetAddressOf())) && content) {
    page.readBody = [content](std::span<std::uint8_t> into) -> std::optional<std::size_t> {
      ULONG read = 0;
      const HRESULT result = content->Read(into.data(), static_cast<ULONG>(into.size()), &read);
      if (FAILED(result)) return std::nullopt;
      return static_cast<std::size_t>(read);
    };
  }
  return page;
}

}  // namespace

void serveAppOrigin(ICoreWebView2* webView, ICoreWebView2Environment* environment,
                    const AppConfig& config) {
  const std::wstring filter = wide(config.origin) + L"/*";
  // The print frame is a frame of the page: its requests must be seen too, which only
  // the filter that names the request's source kinds promises.
  if (const auto webView22 = comQuery<ICoreWebView2_22>(webView, IID_ICoreWebView2_22)) {
    webView22->AddWebResourceRequestedFilterWithRequestSourceKinds(
        filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL);
  } else {
    webView->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  }
  EventRegistrationToken token{};
  webView->add_WebResourceRequested(
      comHandler<ICoreWebView2WebResourceRequestedEventHandler>(
          IID_ICoreWebView2WebResourceRequestedEventHandler,
          [&config, environment = ComPtr<ICoreWebView2Environment>(environment)](
              ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args) {
            ComPtr<ICoreWebView2WebResourceRequest> request;
            if (FAILED(args->get_Request(request.GetAddressOf()))) return S_OK;
            std::string uri;
            std::string method;
            const PageRequest page = pageRequestOf(request.Get(), uri, method);
            Wv2Bridge* bridge = Wv2Bridge::of(sender);
            const auto endpoint = bridge ? std::make_optional(bridge->endpoint()) : std::nullopt;

            auto pending = std::make_shared<PendingAnswer>();
            pending->args = args;
            pending->environment = environment;
            answerPageRequest(config, page, endpoint ? &*endpoint : nullptr,
                              [pending](PageResponse answer) { finish(*pending, answer); });
            // A bridge call answers later: the engine waits for the deferral.
            if (!pending->answered) args->GetDeferral(pending->deferral.GetAddressOf());
            return S_OK;
          })
          .Get(),
      &token);
}

}  // namespace vendrilo
