#pragma once

#include <string_view>

namespace vendrilo {

enum class NavigationVerdict {
  allow,         // the app's own pages, and the blank frames the page writes into
  handToMailer,  // mailto: goes to the system's mail program; the page stays
  refuse,        // everything else: other origins, file://, data:, ...
};

// What becomes of a navigation the page starts, in any of its frames, to `uri` at
// `appOrigin` ("scheme://host"). New windows are never opened, whatever the address.
NavigationVerdict judgeNavigation(std::string_view uri, std::string_view appOrigin);

}  // namespace vendrilo
