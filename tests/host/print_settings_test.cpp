#include "print_settings.hpp"

#include <gtest/gtest.h>

namespace vendrilo {
namespace {

const PrintSettingsMap kLastUsed = {
    {"printer", "Biuro"},
    {"paper-format", "iso_a4"},
    {"use-color", "false"},
    {"duplex", "vertical"},
    {"n-copies", "3"},
    {"print-pages", "ranges"},
    {"page-ranges", "1-1"},
    {"page-set", "odd"},
    {"output-uri", "file:///home/serwis/raport.pdf"},
};

TEST(NextPrintSettings, StartsFromNothingOnTheFirstPrint) {
  EXPECT_TRUE(nextPrintSettings({}, {}).empty());
}

TEST(NextPrintSettings, KeepsTheUsersChoicesButNotTheCopiesOrPagesOfTheLastDocument) {
  const PrintSettingsMap expected = {
      {"printer", "Biuro"},
      {"paper-format", "iso_a4"},
      {"use-color", "false"},
      {"duplex", "vertical"},
      {"output-uri", "file:///home/serwis/raport.pdf"},
  };
  EXPECT_EQ(nextPrintSettings(kLastUsed, {}), expected);
}

TEST(NextPrintSettings, ThePresetWinsOverTheLastChoices) {
  const PrintSettingsMap preset = {
      {"printer", "Print to File"},
      {"output-file-format", "pdf"},
      {"output-uri", "file:///tmp/druk/wynik.pdf"},
      {"n-copies", "1"},
  };
  const PrintSettingsMap next = nextPrintSettings(kLastUsed, preset);
  EXPECT_EQ(next.at("printer"), "Print to File");
  EXPECT_EQ(next.at("output-file-format"), "pdf");
  EXPECT_EQ(next.at("output-uri"), "file:///tmp/druk/wynik.pdf");
  EXPECT_EQ(next.at("n-copies"), "1");
  EXPECT_EQ(next.at("paper-format"), "iso_a4");
  EXPECT_FALSE(next.contains("page-ranges"));
  EXPECT_EQ(nextPrintSettings({}, preset), preset);
}

}  // namespace
}  // namespace vendrilo
