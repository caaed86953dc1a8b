#include "file_write.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temp_folder.hpp"
#include "test_system.hpp"
#include "write_permission.hpp"

namespace vendrilo {
namespace {

namespace fs = std::filesystem;
using test_system::Failure;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class FileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(chosen / "sub");
    fs::create_directories(root.path() / "chosen-sibling");
    fs::create_directories(root.path() / "elsewhere");
    writeAll(root.path() / "elsewhere" / "victim", "victim");
    ASSERT_TRUE(permission.addFolder(chosen.string()));
  }

  FileWriteResult write(std::optional<std::string> path, const std::string& content,
                        const FileWriteIo& io = FileWriteIo::system()) {
    return writeFile(permission, path ? std::optional<std::string_view>(*path) : std::nullopt,
                     bytesOf(content), io);
  }

  TempFolder root;
  fs::path chosen = root.path() / "chosen";
  WritePermission permission;
};

TEST_F(FileWrite, ChecksTheRealLocationOfEveryPath) {
  const std::string c = chosen.string();
  const std::string r = root.path().string();
  const std::string nul = c + "/fi" + std::string(1, '\0') + "le.json";
  struct Case {
    std::optional<std::string> path;
    std::string expectedError;  // empty: written
  };
  const Case cases[] = {
      {c + "/kopia.json", ""},
      {c + "//double-slash.json", ""},
      {c + "/./dot-segment.json", ""},
      {c + "/sub/kopia.json", "forbidden path: " + c + "/sub/kopia.json"},
      {c + "/sub/../kopia.json", "forbidden path: " + c + "/sub/../kopia.json"},
      {c + "/../elsewhere/kopia.json", "forbidden path: " + c + "/../elsewhere/kopia.json"},
      {r + "/chosen-sibling/kopia.json", "forbidden path: " + r + "/chosen-sibling/kopia.json"},
      {r + "/elsewhere/kopia.json", "forbidden path: " + r + "/elsewhere/kopia.json"},
      {c, "forbidden path: " + c},
      {c + "/", "forbidden path: " + c + "/"},
      {c + "/.", "forbidden path: " + c + "/."},
      {c + "/..", "forbidden path: " + c + "/.."},
      {"chosen/kopia.json", "forbidden path: chosen/kopia.json"},
      {"kopia.json", "forbidden path: kopia.json"},
      {nul, "forbidden path: " + nul},
      {"", "missing file path"},
      {std::nullopt, "missing file path"},
  };
  for (const auto& [path, expectedError] : cases) {
    const auto result = write(path, "{}");
    EXPECT_EQ(result.error, expectedError) << path.value_or("(none)");
    if (expectedError.empty()) {
      EXPECT_EQ(readAll(*path), "{}") << *path;
    }
  }
  // Nothing refused reached the disk.
  EXPECT_EQ(readAll(root.path() / "elsewhere" / "victim"), "victim");
  EXPECT_EQ(namesIn(root.path() / "elsewhere"), std::vector<std::string>{"victim"});
  EXPECT_TRUE(fs::is_empty(chosen / "sub"));
  EXPECT_TRUE(fs::is_empty(root.path() / "chosen-sibling"));
  EXPECT_EQ(namesIn(chosen), (std::vector<std::string>{"dot-segment.json", "double-slash.json",
                                                       "kopia.json", "sub"}));
}

TEST_F(FileWrite, RefusesALinkAsTheTargetOrAsTheFolder) {
  if (const auto why = test_system::whyNoSymlinks(root.path()); !why.empty()) GTEST_SKIP() << why;
  const auto victim = root.path() / "elsewhere" / "victim";
  fs::create_symlink(victim, chosen / "target-link");
  fs::create_directory_symlink(chosen, root.path() / "link");

  for (const auto& path : {(chosen / "target-link").string(), root / "link/kopia.json"}) {
    EXPECT_EQ(write(path, "{}").error, "forbidden path: " + path);
  }
  EXPECT_EQ(readAll(victim), "victim");
  EXPECT_EQ(namesIn(root.path() / "elsewhere"), std::vector<std::string>{"victim"});
  EXPECT_EQ(namesIn(chosen), (std::vector<std::string>{"sub", "target-link"}));
}

TEST(WritePermission, StartsEmptyAndRefusesEveryPath) {
  TempFolder folder;
  WritePermission permission;
  EXPECT_TRUE(permission.empty());
  const auto path = folder / "kopia.json";
  EXPECT_EQ(writeFile(permission, path, bytesOf("{}")).error, "forbidden path: " + path);
  EXPECT_FALSE(fs::exists(path));
}

TEST(WritePermission, RefusesFoldersThatCannotBeChosen) {
  TempFolder folder;
  writeAll(folder.path() / "file", "x");
  WritePermission permission;
  EXPECT_FALSE(permission.addFolder(""));
  EXPECT_FALSE(permission.addFolder("relative"));
  EXPECT_FALSE(permission.addFolder(folder / "missing"));
  EXPECT_FALSE(permission.addFolder(folder / "file"));
  EXPECT_TRUE(permission.empty());
}

TEST(WritePermission, FollowsAChosenSymlinkOnlyWhileItLeadsToTheSameFolder) {
  TempFolder root;
  if (const auto why = test_system::whyNoSymlinks(root.path()); !why.empty()) GTEST_SKIP() << why;
  fs::create_directories(root.path() / "a");
  fs::create_directories(root.path() / "b");
  fs::create_directory_symlink(root.path() / "a", root.path() / "link");
  WritePermission permission;
  ASSERT_TRUE(permission.addFolder(root / "link"));

  EXPECT_TRUE(writeFile(permission, root / "link/one.json", bytesOf("1")).ok());
  EXPECT_EQ(readAll(root.path() / "a" / "one.json"), "1");

  // Re-pointed after it was chosen: the place it now leads to was never chosen.
  fs::remove(root.path() / "link");
  fs::create_directory_symlink(root.path() / "b", root.path() / "link");
  EXPECT_EQ(writeFile(permission, root / "link/two.json", bytesOf("2")).error,
            "forbidden path: " + (root / "link/two.json"));
  EXPECT_TRUE(fs::is_empty(root.path() / "b"));
}

TEST_F(FileWrite, ReplacesAnExistingFileWhole) {
  const auto target = chosen / "kopia.json";
  writeAll(target, std::string(10000, 'o'));
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const auto permissions = fs::status(target).permissions();

  std::string content;
  for (int i = 0; i < 3 * 256 * 1024; ++i) content += static_cast<char>(i % 256);
  ASSERT_TRUE(write(target.string(), content).ok());
  EXPECT_EQ(readAll(target), content);
  ASSERT_TRUE(write(target.string(), "short").ok());
  EXPECT_EQ(readAll(target), "short");
  ASSERT_TRUE(write(target.string(), "").ok());
  EXPECT_EQ(readAll(target), "");

  EXPECT_EQ(fs::status(target).permissions(), permissions);
  EXPECT_EQ(namesIn(chosen), (std::vector<std::string>{"kopia.json", "sub"}));
}

TEST_F(FileWrite, WritesEveryByteThroughShortWrites) {
  const auto system = FileWriteIo::system();
  FileWriteIo io = system;
  io.write = [system](NativeFile file, const void* data, std::size_t size) {
    return system.write(file, data, std::min<std::size_t>(size, 7));
  };
  std::string content;
  for (int i = 0; i < 1000; ++i) content += static_cast<char>(255 - i % 256);
  const auto target = chosen / "short-writes.bin";
  ASSERT_TRUE(write(target.string(), content, io).ok());
  EXPECT_EQ(readAll(target), content);
}

TEST_F(FileWrite, AFailedWriteLeavesTheOldFileWhole) {
  const auto target = chosen / "kopia.json";
  writeAll(target, "old content");

  const auto system = FileWriteIo::system();
  FileWriteIo failWrite = system;
  int calls = 0;
  failWrite.write = [&calls, system](NativeFile file, const void* data,
                                     std::size_t size) -> std::ptrdiff_t {
    if (++calls == 1) return system.write(file, data, std::min<std::size_t>(size, 3));
    test_system::raise(Failure::noSpace);
    return -1;
  };
  FileWriteIo failSync = system;
  failSync.sync = [](NativeFile) {
    test_system::raise(Failure::ioError);
    return -1;
  };

  const std::string expectedPrefix = "failed to write bytes to file at path: " + target.string();
  EXPECT_EQ(write(target.string(), "new content", failWrite).error,
            expectedPrefix + " with error: " + test_system::textOf(Failure::noSpace));
  EXPECT_EQ(write(target.string(), "new content", failSync).error,
            expectedPrefix + " with error: " + test_system::textOf(Failure::ioError));

  EXPECT_EQ(readAll(target), "old content");
  EXPECT_EQ(namesIn(chosen), (std::vector<std::string>{"kopia.json", "sub"}));
}

TEST_F(FileWrite, ATargetThatCannotBeOpenedForWritingGivesTheSystemsReason) {
  const auto folderTarget = chosen / "sub";
  EXPECT_EQ(write(folderTarget.string(), "x").error,
            "failed to open file at path: " + folderTarget.string() +
                " with error: " + test_system::textOf(Failure::isFolder));

  const auto readOnly = chosen / "read-only.json";
  writeAll(readOnly, "kept");
  if (!test_system::setUnchangeable(readOnly, true)) {
    GTEST_SKIP() << "a file cannot be made read-only here, or the system lets this process "
                    "write it all the same (as wine does when run by root)";
  }
  const auto result = write(readOnly.string(), "replaced");
  test_system::setUnchangeable(readOnly, false);
  EXPECT_EQ(result.error, "failed to open file at path: " + readOnly.string() +
                              " with error: " + test_system::textOf(Failure::refused));
  EXPECT_EQ(readAll(readOnly), "kept");
}

TEST_F(FileWrite, AFolderThatTakesNoNewFilesGivesTheSystemsReason) {
  if (!test_system::setUnchangeable(chosen, true)) {
    GTEST_SKIP() << "a folder cannot be made to refuse new files here (on Windows that "
                    "takes an access rule, which wine does not enforce)";
  }
  const auto fresh = chosen / "fresh.json";
  const auto result = write(fresh.string(), "x");
  test_system::setUnchangeable(chosen, false);
  EXPECT_EQ(result.error, "failed to open file at path: " + fresh.string() +
                              " with error: " + test_system::textOf(Failure::refused));
  EXPECT_FALSE(fs::exists(fresh));
}

#ifndef _WIN32
// Windows keeps no pipes or devices in a folder; its device names are path rules.
TEST_F(FileWrite, ASpecialFileIsNoRegularFile) {
  const auto fifo = chosen / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(write(fifo.string(), "x").error,
            "failed to open file at path: " + fifo.string() + " with error: not a regular file");
}
#endif

}  // namespace
}  // namespace vendrilo
