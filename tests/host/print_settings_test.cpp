#include "print_settings.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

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

TEST(NextPrintSettings, KeepsTheUsersChoicesButNotTheCopiesPagesOrFileOfTheLastDocument) {
  const PrintSettingsMap expected = {
      {"printer", "Biuro"},
      {"paper-format", "iso_a4"},
      {"use-color", "false"},
      {"duplex", "vertical"},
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

TEST(SafePrintFileName, KeepsWhatTellsTheDocumentApartAndNothingThatCouldMislead) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Protokół_Anna Kowalska-Wiśniewska_2024-03-10",
       "Protokół_Anna_Kowalska-Wiśniewska_2024-03-10"},
      {"Karta_F-gaz_Chłód „Gęś” Sp. z o.o.", "Karta_F-gaz_Chłód_„Gęś”_Sp._z_o.o"},
      {"Raport_po_terminie_2026-12-01", "Raport_po_terminie_2026-12-01"},
      // separators and what Windows forbids
      {"../../etc/passwd", "etc_passwd"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"C:\\Users\\x", "C_Users_x"},
      // no "..", no leading dot, no trailing dot or blank
      {"..", "Dokument"},
      {"a..b...c", "a.b.c"},
      {".ukryty", "ukryty"},
      {"nazwa. . .", "nazwa"},
      // controls and invisible marks
      {std::string("a\0b\nc\td\x7f", 8) + "e", "a_b_c_d_e"},
      {"faktura\u202Efdp.exe", "faktura_fdp.exe"},
      {"a\u200Bb\uFEFFc", "a_b_c"},
      {"a   b\u00A0c", "a_b_c"},
      // bytes that are no UTF-8
      {"Kowalsk\xff\xfei", "Kowalsk_i"},
      {"\xc5", "Dokument"},
      {"\xe2\x82", "Dokument"},
      // the names Windows keeps for devices, in any case and before any extension
      {"CON", "CON_"},
      {"nul.pdf", "nul_.pdf"},
      {"Lpt1", "Lpt1_"},
      {"COM9", "COM9_"},
      {"COM0", "COM0"},
      {"CONSOLE", "CONSOLE"},
      // nothing left
      {"", "Dokument"},
      {"  ", "Dokument"},
      {"///", "Dokument"},
  };
  for (const auto& [suggested, expected] : cases) {
    EXPECT_EQ(safePrintFileName(suggested), expected) << suggested;
  }
}

TEST(SafePrintFileName, IsCutToItsLengthBetweenLetters) {
  const std::string name = safePrintFileName("Protokół_" + std::string(200, 'x') + "ł");
  EXPECT_EQ(name.size(), kMaxPrintFileNameBytes);
  EXPECT_TRUE(name.starts_with("Protokół_xxx"));
  // "ł" is two bytes: a cut through it would leave half a letter.
  const std::string polish = safePrintFileName(std::string(200, 'x').insert(149, "ł"));
  EXPECT_EQ(polish, std::string(149, 'x'));
  EXPECT_EQ(safePrintFileName(std::string(149, 'x') + "_____y"), std::string(149, 'x'));
}

const PrintFileSuggestion kProtocol = {"Protokół_Anna_Kowalska_2024-03-10",
                                       "file:///home/serwis/Dokumenty", nullptr};

TEST(NextPrintSettings, SuggestsTheDocumentsOwnFileInTheDocumentsFolder) {
  const PrintSettingsMap next = nextPrintSettings({}, {}, kProtocol);
  EXPECT_EQ(next.at("output-uri"),
            "file:///home/serwis/Dokumenty/"
            "Protok%C3%B3%C5%82_Anna_Kowalska_2024-03-10.pdf");
}

TEST(NextPrintSettings, SuggestsItInTheFolderPrintedToLastWithTheFormatUsedLast) {
  const PrintSettingsMap lastUsed = {
      {"output-uri", "file:///media/pendrive/klienci/Stary%20plik.ps"},
      {"output-file-format", "ps"},
  };
  const PrintSettingsMap next = nextPrintSettings(lastUsed, {}, kProtocol);
  EXPECT_EQ(next.at("output-uri"),
            "file:///media/pendrive/klienci/Protok%C3%B3%C5%82_Anna_Kowalska_2024-03-10.ps");
  // A printer's own address is no folder to print a file into.
  const PrintSettingsMap printer = {{"output-uri", "ipp://drukarka/printers/biuro"}};
  EXPECT_TRUE(nextPrintSettings(printer, {}, kProtocol)
                  .at("output-uri")
                  .starts_with("file:///home/serwis/Dokumenty/"));
}

TEST(NextPrintSettings, NeverSuggestsAFileThatIsThere) {
  const std::string folder = "file:///home/serwis/Dokumenty/";
  const std::set<std::string> present = {folder + "Raport_po_terminie_2026-12-01.pdf",
                                         folder + "Raport_po_terminie_2026-12-01_2.pdf"};
  PrintFileSuggestion schedule = {
      "Raport_po_terminie_2026-12-01", "file:///home/serwis/Dokumenty",
      [&present](const std::string& uri) { return present.contains(uri); }};
  EXPECT_EQ(nextPrintSettings({}, {}, schedule).at("output-uri"),
            folder + "Raport_po_terminie_2026-12-01_3.pdf");
}

TEST(NextPrintSettings, ADocumentWithoutANameIsOfferedNoOthersFile) {
  const PrintSettingsMap lastUsed = {{"printer", "Print to File"},
                                     {"output-uri", "file:///home/serwis/Protok%C3%B3%C5%82.pdf"}};
  EXPECT_EQ(nextPrintSettings(lastUsed, {}, {}), (PrintSettingsMap{{"printer", "Print to File"}}));
}

}  // namespace
}  // namespace vendrilo
