#include "mail_by_hand.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vendrilo {
namespace {

TEST(MailByHand, DecodesRecipientSubjectAndBodyAsUtf8Text) {
  const MailByHand hand = mailByHand(
      "mailto:zaneta%2Bserwis%40example.pl"
      "?subject=Przypomnienie%20%E2%80%93%20Gree%20%C4%85%26'Co'"
      "&body=Dzie%C5%84%20dobry%2C%0A%0A-%20Model%3A%20100%25%20%2B%20x");
  EXPECT_EQ(hand.clipboardText,
            "Do: zaneta+serwis@example.pl\n"
            "Temat: Przypomnienie – Gree ą&'Co'\n"
            "\n"
            "Dzień dobry,\n\n- Model: 100% + x");
  EXPECT_NE(hand.message.find("programu pocztowego"), std::string::npos);
  EXPECT_NE(hand.message.find("schowka"), std::string::npos);
}

TEST(MailByHand, TakesWhatAnAddressHoldsAndLeavesBrokenEscapesAsWritten) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"mailto:jan@example.pl", "Do: jan@example.pl\nTemat: \n\n"},
      {"MAILTO:jan@example.pl?BODY=a%0Ab", "Do: jan@example.pl\nTemat: \n\na\nb"},
      {"mailto:?subject=x&cc=a%40b&body=", "Do: \nTemat: x\n\n"},
      {"mailto:a?subject=50%&body=%zz%4", "Do: a\nTemat: 50%\n\n%zz%4"},
      {"mailto:a?subject&body=b=c", "Do: a\nTemat: \n\nb=c"},
  };
  for (const auto& [uri, text] : cases) EXPECT_EQ(mailByHand(uri).clipboardText, text) << uri;
}

}  // namespace
}  // namespace vendrilo
