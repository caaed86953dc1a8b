#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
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
};

// What a copy's file name says. Only the exact form counts: "kopia_", a real local date
// and time, the kind's suffix and ".json"; nothing else (no path, no other name).
struct SafetyCopyName {
  SafetyCopyKind kind;
  std::string stamp;  // "YYYY-MM-DD_HH-MM-SS"
};
std::optional<SafetyCopyName> parseSafetyCopyName(std::string_view name);
std::string safetyCopyFileName(std::string_view stamp, SafetyCopyKind kind);

// Which of the copies (newest first) go when `justWritten` has been added: all but the
// newest `kept`, where the newest copy before a restore and the one just written always
// stay, and count among them.
std::vector<std::string> safetyCopiesToRemove(const std::vector<SafetyCopyInfo>& newestFirst,
                                              std::string_view justWritten, std::size_t kept);

// The program's own copies of the page's store, in one folder that the host chooses. Each
// copy is a whole backup file, written atomically; the newest few are kept. Safe to use
// from several threads.
class SafetyCopies {
 public:
  static constexpr std::size_t kKept = 30;

  explicit SafetyCopies(std::filesystem::path folder);

  // Writes `bytes` as a new copy, named after `backupName` (the backup file name
  // "kopia_YYYY-MM-DD_HH-MM-SS.json" of the snapshot's moment) or, when that is empty,
  // after the local time now; then removes the copies beyond those kept. An existing copy
  // is never replaced. The folder is made when missing.
  OrError<SafetyCopyInfo> write(std::span<const std::uint8_t> bytes, SafetyCopyKind kind,
                                std::string_view backupName);

  // Every copy in the folder, newest first; none while there is no folder.
  [[nodiscard]] OrError<std::vector<SafetyCopyInfo>> list() const;

  // The bytes of the copy that `list` names exactly `name`; nothing else is read.
  [[nodiscard]] OrError<std::vector<std::uint8_t>> read(std::string_view name) const;

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

 private:
  [[nodiscard]] OrError<std::vector<SafetyCopyInfo>> listLocked() const;

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
};

}  // namespace vendrilo
