#include "page_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "mime_types.hpp"

namespace vendrilo {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readSource(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page as it lies in the source tree: "/relative/path" → file.
std::set<std::string> sourcePagePaths() {
  const fs::path root = VENDRILO_PAGE_DIR;
  std::set<std::string> paths;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->path().filename().string().starts_with('.')) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) paths.insert("/" + fs::relative(it->path(), root).generic_string());
  }
  return paths;
}

TEST(MimeTypes, FollowTheExtension) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/index.html", "text/html"},
      {"/main.js", "text/javascript"},
      {"/records/store.js", "text/javascript"},
      {"/style.css", "text/css"},
      {"/icon.png", "image/png"},
      {"/logo.svg", "image/svg+xml"},
      {"/data.json", "application/json"},
      {"/favicon.ico", "image/x-icon"},
      {"/documents/fonts/face.ttf", "font/ttf"},
      {"/INDEX.HTML", "text/html"},
      {"/archive.tar.js", "text/javascript"},
      {"/notes.txt", "application/octet-stream"},
      {"/README", "application/octet-stream"},
      {"/folder.js/file", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(mimeTypeFor(path), type) << path;
}

TEST(EmbeddedPageFiles, HoldEveryPageFileAndDecompressToItsBytes) {
  const PageFileTable table(embeddedPageFiles());
  std::set<std::string> packed;
  for (const auto& file : table.files()) packed.emplace(file.path);
  EXPECT_EQ(packed, sourcePagePaths());

  for (const auto& path : sourcePagePaths()) {
    const auto answer = table.lookup(path);
    const auto* found = std::get_if<PageFile>(&answer);
    ASSERT_NE(found, nullptr) << path;
    EXPECT_EQ(found->bytes, readSource(fs::path(VENDRILO_PAGE_DIR) / path.substr(1))) << path;
    EXPECT_EQ(found->mimeType, mimeTypeFor(path)) << path;
  }
}

TEST(EmbeddedPageFiles, AreStoredCompressed) {
  const PageFileTable table(embeddedPageFiles());
  const auto* index = table.find("/index.html");
  ASSERT_NE(index, nullptr);
  EXPECT_LT(index->compressed.size(), index->originalSize);
}

TEST(PageFileTable, AnswersPathsOutsideTheTableWithNotFound) {
  const PageFileTable table(embeddedPageFiles());
  for (const char* path : {"/missing.js", "index.html", "/", "", "/index.html/", "/INDEX.html",
                           "/index.html?x=1", "//index.html", "/../index.html"}) {
    const auto answer = table.lookup(path);
    const auto* error = std::get_if<PageFileError>(&answer);
    ASSERT_NE(error, nullptr) << path;
    EXPECT_EQ(error->status, 404) << path;
  }
}

TEST(PageFileTable, AnswersADamagedFileWithAServerError) {
  static constexpr std::uint8_t kGarbage[] = {0xff, 0xff, 0xff, 0xff};
  // "abc" compressed, but announced as four bytes long.
  static constexpr std::uint8_t kAbc[] = {0x0b, 0x01, 0x80, 0x61, 0x62, 0x63, 0x03};
  const PackedPageFile files[] = {
      {"/garbage.js", kGarbage, 10},
      {"/short.js", kAbc, 4},
      {"/long.js", kAbc, 2},
      {"/abc.js", kAbc, 3},
  };
  const PageFileTable table(files);
  for (const char* path : {"/garbage.js", "/short.js", "/long.js"}) {
    const auto answer = table.lookup(path);
    const auto* error = std::get_if<PageFileError>(&answer);
    ASSERT_NE(error, nullptr) << path;
    EXPECT_EQ(error->status, 500) << path;
  }
  const auto answer = table.lookup("/abc.js");
  ASSERT_TRUE(std::holds_alternative<PageFile>(answer));
  EXPECT_EQ(std::get<PageFile>(answer).bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
}

}  // namespace
}  // namespace vendrilo
