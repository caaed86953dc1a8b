#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vendrilo {

// A result, or the text of what went wrong.
template <class T>
using OrError = std::variant<T, std::string>;

enum class SafetyCopyKind {
  automatic,      // kopia_YYYY-MM-DD_HH-MM-SS.json
  beforeRestore,  // kopia_YYYY-MM-DD_HH-MM-SS_przed-przywroceniem.json
};

struct SafetyCopyInfo {
  std::string name;
  SafetyCopyKind kind = SafetyCopyKind::automatic;
  std::string time;  // "YYYY-MM-DD HH:MM:SS", the local time in the name
  std::uint64_t size = 0;
  // A copy of a store that held nothing; told only for copies small enough to look into
  // while listing.
  bool empty = false;
  // Kept beyond the newest 30 because every newer copy holds far fewer records.
  bool keptFuller = false;
};

// What a copy's file name says. Only the exact form counts: "kopia_", a real local date
// from 2000-01-01 up to `latestDay` ("YYYY-MM-DD", tomorrow when left out) and a time,
// the kind's suffix and ".json"; nothing else (no path, no other name).
struct SafetyCopyName {
  SafetyCopyKind kind;
  std::string stamp;  // "YYYY-MM-DD_HH-MM-SS"
};
std::optional<SafetyCopyName> parseSafetyCopyName(std::string_view name,
                                                  std::string_view latestDay = {});
std::string safetyCopyFileName(std::string_view stamp, SafetyCopyKind kind);

// The whole file, unless it is larger than `limit` or cannot be read.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& file,
                                                       std::uint64_t limit);

// Makes `folder` when missing, so that only the user may look into it; the failure's
// text, or nothing.
std::optional<std::string> makeOwnFolder(const std::filesystem::path& folder);

// A copy as pruning sees it: when it was written, and how many records it holds
// (nothing when it is damaged).
struct CopyOnDisk {
  std::string name;
  SafetyCopyKind kind = SafetyCopyKind::automatic;
  std::filesystem::file_time_type writtenAt;
  std::optional<std::size_t> records;
};

struct PruningPlan {
  std::vector<std::string> removed;
  // The copy kept beyond the `kept` because the newest one holds far fewer records
  // (fewer than half); empty when there is none.
  std::string keptFuller;
};

// Which copies go once `justWritten` has been added. Copies are ordered by when they
// were written. Damaged copies and copies written after `now` are never counted and
// never removed. Of the others the newest `kept` stay, and these always stay, counted
// among them: the one just written, the newest copy before a restore and the newest
// copy that holds records. The newest copy holding more than twice the records of the
// newest copy stays too, beyond the `kept`.
PruningPlan planPruning(std::vector<CopyOnDisk> copies, std::string_view justWritten,
                        std::filesystem::file_time_type now, std::size_t kept);

// The program's own copies of the page's store, in one folder that the host chooses. Each
// copy is a whole backup file, written atomically; the newest few are kept. Safe to use
// from several threads.
class SafetyCopies {
 public:
  static constexpr std::size_t kKept = 30;
  // No store comes near this: a larger file named like a copy is refused unread.
  static constexpr std::uint64_t kLargestCopy = 64ull * 1024 * 1024;

  explicit SafetyCopies(std::filesystem::path folder);

  // Writes `bytes` as a new copy, named after `backupName` (the backup file name
  // "kopia_YYYY-MM-DD_HH-MM-SS.json" of the snapshot's moment) or, when that is empty,
  // after the local time now; then removes the copies beyond those kept. An existing copy
  // is never replaced. The folder is made when missing. `written`, when given, is called
  // as soon as the new copy is on disk, before the older ones are looked at: whoever waits
  // for the copy need not wait for that. Nothing else reaches the copies until they have
  // been.
  OrError<SafetyCopyInfo> write(
      std::span<const std::uint8_t> bytes, SafetyCopyKind kind, std::string_view backupName,
      const std::function<void(const SafetyCopyInfo&)>& written = nullptr);

  // Every copy in the folder, most recently written first; none while there is no
  // folder. Only names and sizes are looked at (and the contents of tiny files), so a
  // huge file among them costs nothing.
  [[nodiscard]] OrError<std::vector<SafetyCopyInfo>> list() const;

  // The bytes of the copy that `list` names exactly `name`; nothing else is read, and
  // nothing larger than kLargestCopy.
  [[nodiscard]] OrError<std::vector<std::uint8_t>> read(std::string_view name) const;

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

 private:
  struct Listed {
    SafetyCopyInfo info;
    std::filesystem::file_time_type writtenAt;
  };
  // The records a copy holds, as pruning counted them, with the file they were counted
  // in: a copy is read and parsed whole to count them, which for a large register takes
  // a good part of a second, and a copy's file never changes once written.
  struct Counted {
    std::uint64_t size = 0;
    std::filesystem::file_time_type writtenAt;
    std::optional<std::size_t> records;
  };
  [[nodiscard]] OrError<std::vector<Listed>> listLocked() const;
  void prune(const std::string& justWritten, std::optional<std::size_t> justWrittenRecords);
  std::optional<std::size_t> recordsOfCopy(const Listed& copy);

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::map<std::string, Counted> counted_;  // by file name, guarded by mutex_
};

}  // namespace vendrilo
