/*
 * Checks the data folder's health report and the clean-up of leftover temporary files against real
 * temporary directories. checkDataFolder() returns a state holding the problem, the folder, a
 * detail text and the free room, and problemName() turns the problem into the word the page
 * receives.
 */
#include "data_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "file_write.hpp"
#include "temp_folder.hpp"

namespace vendrilo {
namespace {

namespace fs = std::filesystem;

TEST(DataFolder, ASoundFolderIsFineAndKeepsNoProbeBehind) {
  TempFolder temp;
  const auto folder = temp.path() / "plselvork.vendrilo";
  const auto state = checkDataFolder(folder, true);
  EXPECT_TRUE(state.fine()) << state.detail;
  EXPECT_EQ(state.folder, folder.string());
  EXPECT_TRUE(fs::is_directory(folder));  // made when missing
  EXPECT_TRUE(fs::is_empty(folder));
  // The room its disk can still take, as the system tells it.
  ASSERT_TRUE(state.freeBytes);
  EXPECT_GT(*state.freeBytes, 0u);
  // Other programs change the free room all the time, so it is only bounded by the disk's capacity
  // and not compared with an exact figure.
  EXPECT_LE(*state.freeBytes, fs::space(folder).capacity);
}

TEST(DataFolder, TooLittleRoomOrNoFolderIsAProblem) {
  TempFolder temp;
  // Asks for 2^62 bytes, about 4.6 * 10^18, more than a disk has free, so the result does not
  // depend on the machine.
  const auto full = checkDataFolder(temp.path(), false, std::uint64_t(1) << 62);
  EXPECT_EQ(full.problem, DataFolderState::Problem::full);
  EXPECT_EQ(problemName(full.problem), "full");
  EXPECT_TRUE(full.freeBytes);  // told with the problem: the page shows how little is left

  writeAll(temp.path() / "plik", "");
  // The parent is a regular file, so the directory cannot be made even by an administrator, whom
  // permission bits would not stop.
  const auto blocked = checkDataFolder(temp.path() / "plik" / "dane", true);
  EXPECT_EQ(blocked.problem, DataFolderState::Problem::notWritable);
  EXPECT_EQ(problemName(blocked.problem), "not-writable");
  EXPECT_FALSE(blocked.detail.empty());
  EXPECT_FALSE(blocked.freeBytes);  // no folder to ask
}

TEST(DataFolder, OnlyOurOwnStaleTemporaryFilesAreRemoved) {
  TempFolder temp;
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(25);
  // Only the first is removed: it is old, and hex digits alone stand between the prefix and
  // ".tmp". An "x" there, another prefix or a further ending keeps a file.
  for (const char* name : {".vendrilo-0123456789abcdef.tmp", ".vendrilo-x.tmp", "kopia.json.tmp",
                           ".vendrilo-fresh0.tmp", ".vendrilo-0a.tmp.json"}) {
    writeAll(temp.path() / name, "x");
    if (std::string_view(name) != ".vendrilo-fresh0.tmp")
      fs::last_write_time(temp.path() / name, old);
  }
  removeStaleTemporaryFiles(temp.path());
  const auto left = namesIn(temp.path());
  EXPECT_EQ(left, (std::vector<std::string>{".vendrilo-0a.tmp.json", ".vendrilo-fresh0.tmp",
                                            ".vendrilo-x.tmp", "kopia.json.tmp"}));
}

}  // namespace
}  // namespace vendrilo
