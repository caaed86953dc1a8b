#include "navigation.hpp"

#include <algorithm>
#include <cctype>

namespace vendrilo {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// True when `uri` is `appOrigin` itself or lies under it. The authority must match
// whole, so "vendrilo://app.other/" or "vendrilo://app@other/" are not the app.
bool isAtOrigin(std::string_view uri, std::string_view appOrigin) {
  if (!startsWithIgnoringCase(uri, appOrigin)) return false;
  const auto rest = uri.substr(appOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace

NavigationVerdict judgeNavigation(std::string_view uri, std::string_view appOrigin) {
  if (isAtOrigin(uri, appOrigin)) return NavigationVerdict::allow;
  // Frames the page creates and writes into itself (the print frame) start out blank.
  if (equalsIgnoringCase(uri, "about:blank") || equalsIgnoringCase(uri, "about:srcdoc")) {
    return NavigationVerdict::allow;
  }
  if (startsWithIgnoringCase(uri, "mailto:")) return NavigationVerdict::handToMailer;
  return NavigationVerdict::refuse;
}

}  // namespace vendrilo
