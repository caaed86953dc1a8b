#include "unread_texts.hpp"

#include <algorithm>
#include <system_error>

#include "file_write.hpp"
#include "write_permission.hpp"

namespace vendrilo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMark = "__nieczytelne_";
constexpr std::string_view kExtension = ".txt";

bool allOf(std::string_view text, bool (*test)(char)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), test);
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isKeyCharacter(char c) { return (c >= 'a' && c <= 'z') || isDigit(c) || c == '_'; }

}  // namespace

bool isUnreadTextName(std::string_view name) {
  if (name.size() > 160 || !name.ends_with(kExtension)) return false;
  name.remove_suffix(kExtension.size());
  const auto mark = name.find(kMark);
  if (mark == std::string_view::npos || mark == 0 || mark > 64) return false;
  if (!allOf(name.substr(0, mark), isKeyCharacter)) return false;
  std::string_view stamp = name.substr(mark + kMark.size());
  // "YYYY-MM-DD_HH-MM-SS", then "_n" when two were kept in one second
  if (stamp.size() > 19) {
    if (stamp[19] != '_' || !allOf(stamp.substr(20), isDigit) || stamp.size() > 23) return false;
    stamp = stamp.substr(0, 19);
  }
  if (stamp.size() != 19) return false;
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    const bool separator = i == 4 || i == 7 || i == 13 || i == 16;
    if (i == 10 ? stamp[i] != '_' : separator ? stamp[i] != '-' : !isDigit(stamp[i])) return false;
  }
  return true;
}

UnreadTexts::UnreadTexts(std::filesystem::path folder) : folder_(std::move(folder)) {}

OrError<std::vector<UnreadTextInfo>> UnreadTexts::list() const {
  const std::lock_guard lock(mutex_);
  return listLocked();
}

OrError<std::vector<UnreadTextInfo>> UnreadTexts::listLocked() const {
  std::vector<UnreadTextInfo> found;
  std::error_code error;
  fs::directory_iterator entries(folder_, error);
  if (error == std::errc::no_such_file_or_directory) return found;
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    std::error_code ignored;
    // Only plain files: a link could lead anywhere.
    if (!isUnreadTextName(name) || !entries->is_regular_file(ignored) ||
        entries->is_symlink(ignored)) {
      continue;
    }
    const auto size = entries->file_size(ignored);
    if (!ignored) found.push_back({name, size});
  }
  if (error) return "failed to list unread texts: " + error.message();
  std::sort(found.begin(), found.end(),
            [](const UnreadTextInfo& a, const UnreadTextInfo& b) { return a.name < b.name; });
  return found;
}

OrError<UnreadTextInfo> UnreadTexts::keep(std::string_view name,
                                          std::span<const std::uint8_t> bytes) {
  if (!isUnreadTextName(name)) return "invalid unread text name: " + std::string(name);
  const std::lock_guard lock(mutex_);
  if (auto failure = makeOwnFolder(folder_)) return *failure;
  auto listed = listLocked();
  if (auto* failure = std::get_if<std::string>(&listed)) return *failure;
  for (const auto& kept : std::get<std::vector<UnreadTextInfo>>(listed)) {
    if (kept.size != bytes.size() || kept.size > kLargest) continue;
    const auto content = readWholeFile(folder_ / kept.name, kLargest);
    if (content && std::equal(content->begin(), content->end(), bytes.begin(), bytes.end())) {
      return kept;
    }
  }
  std::error_code error;
  if (fs::exists(fs::symlink_status(folder_ / std::string(name), error))) {
    return "unread text already exists: " + std::string(name);
  }
  WritePermission permission;
  if (!permission.addFolder(folder_.string())) {
    return "failed to open folder at path: " + folder_.string();
  }
  const auto written = writeFile(permission, (folder_ / std::string(name)).string(), bytes);
  if (!written.ok()) return written.error;
  return UnreadTextInfo{std::string(name), bytes.size()};
}

OrError<bool> UnreadTexts::remove(std::string_view name) {
  const std::string refused = "unknown unread text: " + std::string(name);
  if (!isUnreadTextName(name)) return refused;
  const std::lock_guard lock(mutex_);
  auto listed = listLocked();
  if (auto* failure = std::get_if<std::string>(&listed)) return *failure;
  const auto& texts = std::get<std::vector<UnreadTextInfo>>(listed);
  if (std::none_of(texts.begin(), texts.end(),
                   [name](const UnreadTextInfo& text) { return text.name == name; })) {
    return refused;
  }
  std::error_code error;
  if (!fs::remove(folder_ / std::string(name), error) || error) {
    return "failed to remove unread text: " + std::string(name) + " with error: " + error.message();
  }
  return true;
}

}  // namespace vendrilo
