#include "navigation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vendrilo {
namespace {

TEST(JudgeNavigation, AllowsOnlyTheAppOriginAndHandsMailAddressesOn) {
  using enum NavigationVerdict;
  const std::vector<std::pair<std::string, NavigationVerdict>> cases = {
      {"vendrilo://app/index.html", allow},
      {"vendrilo://app/index.html?x=1#top", allow},
      {"vendrilo://app/", allow},
      {"vendrilo://app", allow},
      {"VENDRILO://APP/index.html", allow},
      {"about:blank", allow},
      {"about:srcdoc", allow},
      {"mailto:jan@example.pl?subject=Przegl%C4%85d", handToMailer},
      {"MAILTO:jan@example.pl", handToMailer},
      {"vendrilo://app.example.com/index.html", refuse},
      {"vendrilo://app@example.com/index.html", refuse},
      {"vendrilo://app:80/index.html", refuse},
      {"vendrilo://other/index.html", refuse},
      {"file:///etc/passwd", refuse},
      {"https://example.com/", refuse},
      {"http://app/index.html", refuse},
      {"data:text/html,<p>x</p>", refuse},
      {"blob:vendrilo://app/1234", refuse},
      {"about:config", refuse},
      {"javascript:alert(1)", refuse},
      {"", refuse},
  };
  for (const auto& [uri, verdict] : cases) {
    EXPECT_EQ(judgeNavigation(uri, "vendrilo://app"), verdict) << uri;
  }
}

}  // namespace
}  // namespace vendrilo
