#include "unread_texts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.hpp"

namespace vendrilo {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(UnreadTextName, OnlyAKeyTheMarkAStampAndTxt) {
  for (const char* name : {"serwis_klienci_v1__nieczytelne_2026-03-07_09-05-03.txt",
                           "serwis_klienci_v1__nieczytelne_2026-03-07_09-05-03_2.txt"}) {
    EXPECT_TRUE(isUnreadTextName(name)) << name;
  }
  for (const char* name :
       {"__nieczytelne_2026-03-07_09-05-03.txt", "../a__nieczytelne_2026-03-07_09-05-03.txt",
        "a/b__nieczytelne_2026-03-07_09-05-03.txt", "A__nieczytelne_2026-03-07_09-05-03.txt",
        "a__nieczytelne_2026-03-07_09-05-03.json", "a__nieczytelne_2026-03-07_09-05.txt",
        "a__nieczytelne_2026-03-07_09-05-03_.txt", "a__nieczytelne_2026-03-07_09-05-03_x.txt",
        "a__nieczytelne_2026-03-07T09-05-03.txt", "kopia_2026-03-07_09-05-03.json", ""}) {
    EXPECT_FALSE(isUnreadTextName(name)) << name;
  }
}

TEST(UnreadTexts, KeptOnceAsFilesListedAndRemovedOnlyByTheirNames) {
  TempFolder temp;
  const auto folder = temp.path() / "kopie-automatyczne";
  UnreadTexts texts(folder);
  const std::string first = "serwis_klienci_v1__nieczytelne_2026-03-07_09-05-03.txt";
  const std::string again = "serwis_klienci_v1__nieczytelne_2026-03-08_10-00-00.txt";
  auto kept = texts.keep(first, bytesOf("[{\"name\":\"Łucja\""));
  ASSERT_TRUE(std::holds_alternative<UnreadTextInfo>(kept));
  EXPECT_EQ(readAll(folder / first), "[{\"name\":\"Łucja\"");
  // The same text at a later start is the file kept already.
  kept = texts.keep(again, bytesOf("[{\"name\":\"Łucja\""));
  ASSERT_TRUE(std::holds_alternative<UnreadTextInfo>(kept));
  EXPECT_EQ(std::get<UnreadTextInfo>(kept).name, first);
  EXPECT_EQ(std::get<std::string>(texts.keep("../x.txt", bytesOf("x"))),
            "invalid unread text name: ../x.txt");

  writeAll(folder / "kopia_2026-03-07_09-05-03.json", "{}");
  const auto listed = std::get<std::vector<UnreadTextInfo>>(texts.list());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, first);
  EXPECT_EQ(listed[0].size, 17u);

  for (const std::string& refused :
       {std::string("kopia_2026-03-07_09-05-03.json"), again, std::string("../") + first}) {
    EXPECT_EQ(std::get<std::string>(texts.remove(refused)), "unknown unread text: " + refused);
  }
  EXPECT_TRUE(std::get<bool>(texts.remove(first)));
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"kopia_2026-03-07_09-05-03.json"});
}

}  // namespace
}  // namespace vendrilo
