/*
 * Checks that an escape of half a surrogate pair is replaced in raw JSON text, so that the text
 * can be parsed afterwards.
 */
#include "json_text.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace vendrilo {
namespace {

TEST(LoneSurrogateEscapes, AreReplacedAndEverythingElseIsKept) {
  // In the third case the first half is followed by another first half, so it is alone, while the
  // second pairs up. After an escaped backslash, "ud800" is ordinary text. Cut-off escapes stay as
  // they are.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"text":"a\ud800b"})", R"({"text":"a\ufffdb"})"},
      {R"("\uDC00")", R"("\ufffd")"},
      {R"("\ud800\ud800\udc00")", R"("\ufffd\ud800\udc00")"},
      {R"("\udc00\ud800")", R"("\ufffd\ufffd")"},
      {R"("\ud83d\ude00 \u0105 ą")", R"("\ud83d\ude00 \u0105 ą")"},
      {R"("\\ud800")", R"("\\ud800")"},
      {R"("\\\ud800")", R"("\\\ufffd")"},
      {R"("\ud800\n")", R"("\ufffd\n")"},
      {R"("\ud80")", R"("\ud80")"},
      {"\"\\", "\"\\"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(replaceLoneSurrogateEscapes(text), expected) << text;
  }
}

TEST(LoneSurrogateEscapes, ReplacedTextParsesToTheReplacementCharacter) {
  const auto parsed =
      nlohmann::json::parse(replaceLoneSurrogateEscapes(R"({"text":"Kowalski \ud800"})"));
  EXPECT_EQ(parsed["text"], "Kowalski \xEF\xBF\xBD");
}

}  // namespace
}  // namespace vendrilo
