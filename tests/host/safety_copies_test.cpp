#include "safety_copies.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app_config.hpp"
#include "file_service.hpp"
#include "platform.hpp"
#include "temp_folder.hpp"
#include "test_system.hpp"

namespace vendrilo {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::string stampAt(int minute) {
  char text[32];
  std::snprintf(text, sizeof text, "2026-03-07_%02d-%02d-00", minute / 60, minute % 60);
  return text;
}

// A copy, not a reference: the result is most often a temporary that ends with the statement.
template <class T>
T valueOf(const OrError<T>& result) {
  if (const auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
  return std::holds_alternative<T>(result) ? std::get<T>(result) : T{};
}

template <class T>
std::string errorOf(const OrError<T>& result) {
  const auto* error = std::get_if<std::string>(&result);
  return error ? *error : "(no error)";
}

TEST(SafetyCopyName, OnlyTheExactFormWithARealDateAndTime) {
  struct Case {
    std::string name;
    bool valid;
    SafetyCopyKind kind = SafetyCopyKind::automatic;
  };
  const Case cases[] = {
      {"kopia_2026-03-07_09-05-03.json", true},
      {"kopia_2026-03-07_09-05-03_przed-przywroceniem.json", true, SafetyCopyKind::beforeRestore},
      {"kopia_2024-02-29_23-59-59.json", true},
      {"kopia_2026-02-29_00-00-00.json", false},
      {"kopia_2026-13-01_00-00-00.json", false},
      {"kopia_2026-03-07_24-00-00.json", false},
      {"kopia_2026-03-07_09-60-00.json", false},
      {"kopia_2026-3-07_09-05-03.json", false},
      {"kopia_2026-03-07_09-05-03.JSON", false},
      {"kopia_2026-03-07_09-05-03_przed-przywroceniem_przed-przywroceniem.json", false},
      {"kopia_2026-03-07_09-05-03.json.tmp", false},
      {"../kopia_2026-03-07_09-05-03.json", false},
      {"a/kopia_2026-03-07_09-05-03.json", false},
      {std::string("kopia_2026-03-07_09-05-03.json\0x", 32), false},
      {"", false},
      {"..", false},
      // Real dates from 2000 up to the day after today (2026-03-07 here).
      {"kopia_0000-01-01_00-00-00.json", false},
      {"kopia_1999-12-31_23-59-59.json", false},
      {"kopia_2000-01-01_00-00-00.json", true},
      {"kopia_2026-03-08_23-59-59.json", true},
      {"kopia_2026-03-09_00-00-00.json", false},
      {"kopia_9999-12-31_00-00-00.json", false},
  };
  for (const auto& [name, valid, kind] : cases) {
    const auto parsed = parseSafetyCopyName(name, "2026-03-08");
    EXPECT_EQ(parsed.has_value(), valid) << name;
    if (parsed && valid) {
      EXPECT_EQ(parsed->kind, kind) << name;
      EXPECT_EQ(safetyCopyFileName(parsed->stamp, parsed->kind), name);
    }
  }
}

// Copies as pruning sees them, written an hour apart: "c0" the newest, up to now.
// Each letter is one copy: 'a' automatic, 'r' before a restore, 'd' damaged, 'e' an
// automatic copy of an empty store, 'f' written in the future (a clock running ahead),
// 'F' a copy before a restore written in the future. Records: 40 each, or as `records`
// gives them by index.
std::vector<CopyOnDisk> copiesOf(std::string_view kinds, fs::file_time_type now,
                                 const std::map<std::size_t, std::size_t>& records = {}) {
  std::vector<CopyOnDisk> list;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const char kind = kinds[i];
    CopyOnDisk copy{
        "c" + std::to_string(i),
        kind == 'r' || kind == 'F' ? SafetyCopyKind::beforeRestore : SafetyCopyKind::automatic,
        now - std::chrono::hours(static_cast<int>(i)), 40};
    if (kind == 'f' || kind == 'F') copy.writtenAt = now + std::chrono::days(300 + i);
    if (kind == 'd') copy.records = std::nullopt;
    if (kind == 'e') copy.records = 0;
    if (const auto given = records.find(i); given != records.end()) copy.records = given->second;
    list.push_back(copy);
  }
  return list;
}

std::vector<std::string> names(std::initializer_list<int> indices) {
  std::vector<std::string> list;
  for (const int i : indices) list.push_back("c" + std::to_string(i));
  return list;
}

TEST(SafetyCopyPruning, GoesByWriteTimeAndKeepsTheCopiesThatMatter) {
  struct Case {
    const char* what;
    std::string kinds;
    std::string justWritten;
    std::vector<std::string> removed;
    std::string keptFuller;
    std::map<std::size_t, std::size_t> records;
  };
  const std::string thirty(30, 'a');
  const std::string twentyNine(29, 'a');
  const Case cases[] = {
      {"thirty: none goes", thirty, "c0", {}, "", {}},
      {"thirty-one: the oldest goes", thirty + "a", "c0", names({30}), "", {}},
      {"an old copy before a restore stays, one newer goes instead",
       thirty + "aar",
       "c0",
       names({29, 30, 31}),
       "",
       {}},
      {"only the newest copy before a restore is spared",
       "r" + twentyNine + "ar",
       "c0",
       names({30, 31}),
       "",
       {}},
      {"a copy just written stays wherever it stands", thirty + "a", "c30", names({29}), "", {}},
      {"both spared ones count among the thirty", thirty + "ar", "c30", names({28, 29}), "", {}},
      {"copies from a clock running ahead neither count nor go: yesterday's stays",
       "a" + std::string(30, 'f') + "a",
       "c0",
       {},
       "",
       {}},
      {"damaged copies neither count nor go: the one sound copy stays",
       "a" + std::string(29, 'd') + "a",
       "c0",
       {},
       "",
       {}},
      {"today's copy before a restore outlives copies from a clock running ahead",
       "ar" + std::string(29, 'f') + "F" + twentyNine,
       "c0",
       names({60}),
       "",
       {}},
      {"an emptied store's copies never push out the last copy holding records",
       std::string(30, 'e') + "aa",
       "c0",
       names({31}),
       "c30",
       {}},
      {"a copy of far fewer records keeps the previous one beyond the thirty",
       "a" + twentyNine + "aa",
       "c0",
       names({31}),
       "c1",
       {{0, 5}}},
      {"a few records fewer is no reason to keep more",
       "a" + thirty,
       "c0",
       names({30}),
       "",
       {{0, 30}}},
  };
  const auto now = fs::file_time_type::clock::now();
  for (const auto& [what, kinds, justWritten, removed, keptFuller, records] : cases) {
    const auto plan = planPruning(copiesOf(kinds, now, records), justWritten, now, 30);
    EXPECT_EQ(plan.removed, removed) << what;
    EXPECT_EQ(plan.keptFuller, keptFuller) << what;
  }
}

class SafetyCopiesOnDisk : public ::testing::Test {
 protected:
  TempFolder temp;
  fs::path folder = temp.path() / "plselvork.vendrilo" / "kopie-automatyczne";
  SafetyCopies copies{folder};
};

// Whether the system keeps Unix permission bits (Windows keeps only a read-only flag).
bool keepsPermissionBits(const fs::path& dir) {
  const auto probe = dir / "permission-probe";
  std::error_code error;
  fs::create_directory(probe, error);
  fs::permissions(probe, fs::perms::owner_all, error);
  const bool kept =
      !error && (fs::status(probe).permissions() & fs::perms::all) == fs::perms::owner_all;
  fs::remove(probe, error);
  return kept;
}

TEST_F(SafetyCopiesOnDisk, WritesWholeFilesNamedAfterTheBackupIntoAFolderItMakes) {
  const std::string content = "{\"k\": \"zażółć\"}";
  const auto copy = valueOf(
      copies.write(bytesOf(content), SafetyCopyKind::automatic, "kopia_2026-03-07_09-05-03.json"));
  EXPECT_EQ(copy.name, "kopia_2026-03-07_09-05-03.json");
  EXPECT_EQ(copy.time, "2026-03-07 09:05:03");
  EXPECT_EQ(copy.size, content.size());
  EXPECT_EQ(readAll(folder / copy.name), content);
  if (keepsPermissionBits(temp.path())) {
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  }

  const auto before = valueOf(
      copies.write(bytesOf("{}"), SafetyCopyKind::beforeRestore, "kopia_2026-03-07_09-05-03.json"));
  EXPECT_EQ(before.name, "kopia_2026-03-07_09-05-03_przed-przywroceniem.json");
  const auto now = valueOf(copies.write(bytesOf("{}"), SafetyCopyKind::automatic, ""));
  EXPECT_TRUE(parseSafetyCopyName(now.name)) << now.name;
  // Nothing but the copies: the temporary files were renamed into place.
  EXPECT_EQ(namesIn(folder).size(), 3u);
}

TEST_F(SafetyCopiesOnDisk, RefusesBadNamesAndNeverReplacesACopy) {
  for (const char* bad : {"kopia_2026-03-07_09-05-03_przed-przywroceniem.json", "../x.json",
                          "kopia.json", "kopia_2026-03-07_09-05-03.json/"}) {
    EXPECT_EQ(errorOf(copies.write(bytesOf("{}"), SafetyCopyKind::automatic, bad)),
              std::string("invalid backup file name: ") + bad);
  }
  EXPECT_FALSE(fs::exists(folder));

  const std::string name = "kopia_2026-03-07_09-05-03.json";
  valueOf(copies.write(bytesOf("first"), SafetyCopyKind::automatic, name));
  EXPECT_EQ(errorOf(copies.write(bytesOf("second"), SafetyCopyKind::automatic, name)),
            "safety copy already exists: " + name);
  EXPECT_EQ(readAll(folder / name), "first");
}

TEST_F(SafetyCopiesOnDisk, NeverMoreThanThirtyAndTheNewestBeforeRestoreStays) {
  const std::string beforeRestore = "kopia_" + stampAt(1) + "_przed-przywroceniem.json";
  valueOf(
      copies.write(bytesOf("{}"), SafetyCopyKind::beforeRestore, "kopia_" + stampAt(1) + ".json"));
  for (int minute = 2; minute <= 40; ++minute) {
    valueOf(copies.write(bytesOf("{}"), SafetyCopyKind::automatic,
                         "kopia_" + stampAt(minute) + ".json"));
    EXPECT_LE(namesIn(folder).size(), SafetyCopies::kKept);
    EXPECT_TRUE(fs::exists(folder / beforeRestore)) << minute;
  }
  // Whoever waits for a copy hears of it once it is on disk, before the older ones go.
  std::size_t onDiskWhenAnswered = 0;
  valueOf(copies.write(bytesOf("{}"), SafetyCopyKind::automatic, "kopia_" + stampAt(41) + ".json",
                       [&](const SafetyCopyInfo& copy) {
                         EXPECT_EQ(copy.name, "kopia_" + stampAt(41) + ".json");
                         EXPECT_TRUE(fs::exists(folder / copy.name));
                         onDiskWhenAnswered = namesIn(folder).size();
                       }));
  EXPECT_EQ(onDiskWhenAnswered, SafetyCopies::kKept + 1);
  EXPECT_EQ(namesIn(folder).size(), SafetyCopies::kKept);
  const auto listed = valueOf(copies.list());
  ASSERT_EQ(listed.size(), 30u);
  EXPECT_EQ(listed.front().name, "kopia_" + stampAt(41) + ".json");
  EXPECT_EQ(listed[28].name, "kopia_" + stampAt(13) + ".json");
  EXPECT_EQ(listed.back().name, beforeRestore);
  EXPECT_EQ(listed.back().kind, SafetyCopyKind::beforeRestore);
}

TEST_F(SafetyCopiesOnDisk, TheListTellsAnEmptyStoresCopyAndTheOneKeptForItsRecords) {
  const std::string full = R"({"serwis_klienci_v1": "[{\"id\":1},{\"id\":2},{\"id\":3}]"})";
  valueOf(copies.write(bytesOf(full), SafetyCopyKind::automatic, "kopia_2026-03-06_09-00-00.json"));
  valueOf(copies.write(bytesOf("{}"), SafetyCopyKind::automatic, "kopia_2026-03-07_09-00-00.json"));
  auto listed = valueOf(copies.list());
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, "kopia_2026-03-07_09-00-00.json");
  EXPECT_TRUE(listed[0].empty);
  EXPECT_FALSE(listed[0].keptFuller);
  EXPECT_FALSE(listed[1].empty);
  EXPECT_TRUE(listed[1].keptFuller);

  // Once the newest copy holds as many records again, nothing is kept beyond the thirty.
  valueOf(copies.write(bytesOf(full), SafetyCopyKind::automatic, "kopia_2026-03-08_09-00-00.json"));
  listed = valueOf(copies.list());
  ASSERT_EQ(listed.size(), 3u);
  for (const auto& copy : listed) EXPECT_FALSE(copy.keptFuller) << copy.name;
}

TEST_F(SafetyCopiesOnDisk, ACopyWhoseFileChangedIsCountedAgain) {
  const std::string full = R"({"serwis_klienci_v1": "[{\"id\":1},{\"id\":2},{\"id\":3}]"})";
  const std::string older = "kopia_2026-03-06_09-00-00.json";
  valueOf(copies.write(bytesOf(full), SafetyCopyKind::automatic, older));
  valueOf(copies.write(bytesOf("{}"), SafetyCopyKind::automatic, "kopia_2026-03-07_09-00-00.json"));
  EXPECT_TRUE(valueOf(copies.list()).back().keptFuller);

  // Emptied by someone else: the records it held are no longer a reason to keep it.
  writeAll(folder / older, "{ }");
  valueOf(copies.write(bytesOf("{}"), SafetyCopyKind::automatic, "kopia_2026-03-08_09-00-00.json"));
  for (const auto& copy : valueOf(copies.list())) EXPECT_FALSE(copy.keptFuller) << copy.name;
}

TEST_F(SafetyCopiesOnDisk, ReadsOnlyAListedCopyByItsExactName) {
  const std::string name = "kopia_2026-03-07_09-05-03.json";
  valueOf(copies.write(bytesOf("{\"a\":\"1\"}"), SafetyCopyKind::automatic, name));
  EXPECT_EQ(valueOf(copies.read(name)), bytesOf("{\"a\":\"1\"}"));

  // Bait beside and inside the folder that a refused name must not reach.
  writeAll(folder.parent_path() / "x", "outside");
  fs::create_directory(folder / "a");
  writeAll(folder / "a" / "b", "inside a sub-folder");
  const std::string linked = "kopia_2026-03-08_00-00-00.json";
  if (test_system::whyNoSymlinks(temp.path()).empty()) {
    fs::create_symlink(folder.parent_path() / "x", folder / linked);
  }

  for (const std::string& refused :
       {std::string("../x"), std::string("a/b"), std::string(""), std::string(".."),
        std::string("kopia_2026-03-07_09-05-04.json"), linked, "./" + name, name + "/",
        std::string(name + '\0' + "x"), std::string("kopia_2026-03-07_09-05-03.json\0", 31)}) {
    EXPECT_EQ(errorOf(copies.read(refused)), "unknown safety copy: " + refused) << refused;
  }
  const auto listed = valueOf(copies.list());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.front().name, name);
}

TEST_F(SafetyCopiesOnDisk, AFolderThatCannotBeMadeFailsTheWrite) {
  writeAll(temp.path() / "plik", "");
  SafetyCopies blocked(temp.path() / "plik" / "kopie-automatyczne");
  const auto result = blocked.write(bytesOf("{}"), SafetyCopyKind::automatic, "");
  EXPECT_TRUE(errorOf(result).starts_with("failed to create folder at path: " +
                                          (temp.path() / "plik" / "kopie-automatyczne").string()))
      << errorOf(result);
}

// An application whose main thread is the test: dispatched work waits in a queue.
class QueueApplication final : public Application {
 public:
  QueueApplication(const AppConfig& config, std::string dataFolder)
      : config_(config), dataFolder_(std::move(dataFolder)) {}
  [[nodiscard]] const AppConfig& config() const override { return config_; }
  [[nodiscard]] std::string dataFolder() const override { return dataFolder_; }
  WebView& openWindow(const WindowConfig&, const std::function<void(WebView&)>&) override {
    throw std::logic_error("no windows here");
  }
  void dispatch(std::function<void()> work) override {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
    arrived_.notify_all();
  }
  int run() override { return 0; }

  // Runs the next dispatched work on this thread, waiting for it to arrive.
  void runNext() {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return !queue_.empty(); });
    auto work = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    work();
  }

 private:
  const AppConfig& config_;
  std::string dataFolder_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::function<void()>> queue_;
};

TEST(FileService, WritesSafetyCopiesIntoTheDataFolderAndAnswersOnTheMainThread) {
  TempFolder data;
  const AppConfig config{};
  QueueApplication app(config, data.path().string());
  FileService files;
  files.init(app);

  std::optional<OrError<SafetyCopyInfo>> written;
  files.writeSafetyCopy(bytesOf("{}"), SafetyCopyKind::automatic, "kopia_2026-03-07_09-05-03.json",
                        [&](OrError<SafetyCopyInfo> result) { written = std::move(result); });
  app.runNext();
  ASSERT_TRUE(written);
  EXPECT_EQ(valueOf(*written).name, "kopia_2026-03-07_09-05-03.json");
  EXPECT_EQ(readAll(data.path() / "kopie-automatyczne" / "kopia_2026-03-07_09-05-03.json"), "{}");

  std::optional<OrError<std::vector<std::uint8_t>>> read;
  files.readSafetyCopy(
      "kopia_2026-03-07_09-05-03.json",
      [&](OrError<std::vector<std::uint8_t>> result) { read = std::move(result); });
  files.shutDown();  // the read is finished, its answer waits for the main thread
  EXPECT_FALSE(read);
  app.runNext();
  ASSERT_TRUE(read);
  EXPECT_EQ(valueOf(*read), bytesOf("{}"));
}

TEST(FileService, TheDataFolderAndWhatIsInsideItAreTheProgramsOwn) {
  TempFolder data;
  TempFolder other;
  const AppConfig config{};
  QueueApplication app(config, data.path().string());
  FileService files;
  files.init(app);
  fs::create_directories(data.path() / "kopie-automatyczne");
  for (const auto& own : {data.path().string(), (data.path() / "kopie-automatyczne").string(),
                          (data.path() / "kopie-automatyczne").string() + "/"}) {
    EXPECT_TRUE(files.isProgramFolder(own)) << own;
  }
  for (const auto& theirs : {other.path().string(), data.path().string() + "-inne",
                             data.path().parent_path().string()}) {
    EXPECT_FALSE(files.isProgramFolder(theirs)) << theirs;
  }
}

}  // namespace
}  // namespace vendrilo
