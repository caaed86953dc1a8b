#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "safety_copies.hpp"

namespace vendrilo {

// Stored text of the page's that could not be read, kept as a file of its own beside the
// safety copies instead of in the store, where it would take room for good.
struct UnreadTextInfo {
  std::string name;  // "<key>__nieczytelne_YYYY-MM-DD_HH-MM-SS[_n].txt"
  std::uint64_t size = 0;
};

// Whether `name` is such a file's name: a store key of lower-case letters, digits and
// underscores, the mark, a time stamp, an optional number and ".txt"; nothing else.
bool isUnreadTextName(std::string_view name);

// The files in one folder (the safety copies' folder). Safe to use from several threads.
class UnreadTexts {
 public:
  // No store holds a text larger than this.
  static constexpr std::uint64_t kLargest = SafetyCopies::kLargestCopy;

  explicit UnreadTexts(std::filesystem::path folder);

  // Keeps `bytes` under `name` (as isUnreadTextName) unless a file holds exactly these
  // bytes already, which is then answered instead. An existing file is never replaced.
  OrError<UnreadTextInfo> keep(std::string_view name, std::span<const std::uint8_t> bytes);
  // Every such file, by name; none while there is no folder.
  [[nodiscard]] OrError<std::vector<UnreadTextInfo>> list() const;
  // Removes the file `list` names exactly `name`.
  OrError<bool> remove(std::string_view name);

 private:
  [[nodiscard]] OrError<std::vector<UnreadTextInfo>> listLocked() const;

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
};

}  // namespace vendrilo
