#include "safety_copies.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

#include "file_write.hpp"
#include "write_permission.hpp"

namespace vendrilo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "kopia_";
constexpr std::string_view kBeforeRestoreSuffix = "_przed-przywroceniem";
constexpr std::string_view kExtension = ".json";
constexpr std::size_t kStampLength = 19;  // YYYY-MM-DD_HH-MM-SS

// The number in `text`, which must be all digits.
std::optional<int> digits(std::string_view text) {
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "YYYY-MM-DD_HH-MM-SS" naming a real calendar day and a time of day.
bool validStamp(std::string_view stamp) {
  if (stamp.size() != kStampLength) return false;
  for (const std::size_t at : {4u, 7u, 13u, 16u}) {
    if (stamp[at] != '-') return false;
  }
  if (stamp[10] != '_') return false;
  const auto year = digits(stamp.substr(0, 4));
  const auto month = digits(stamp.substr(5, 2));
  const auto day = digits(stamp.substr(8, 2));
  const auto hour = digits(stamp.substr(11, 2));
  const auto minute = digits(stamp.substr(14, 2));
  const auto second = digits(stamp.substr(17, 2));
  if (!year || !month || !day || !hour || !minute || !second) return false;
  const std::chrono::year_month_day date{std::chrono::year(*year),
                                         std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  return date.ok() && *hour < 24 && *minute < 60 && *second < 60;
}

std::string stampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

std::string timeOf(std::string_view stamp) {
  std::string time(stamp);
  time[10] = ' ';
  time[13] = ':';
  time[16] = ':';
  return time;
}

std::string reasonOf(const std::error_code& error) { return error.message(); }

// The folder, made when missing; only the user may look into it.
std::optional<std::string> makeFolder(const fs::path& folder) {
  std::error_code error;
  if (fs::create_directories(folder, error)) {
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  }
  if (!error && !fs::is_directory(folder, error) && !error) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (!error) return std::nullopt;
  return "failed to create folder at path: " + folder.string() + " with error: " + reasonOf(error);
}

}  // namespace

std::optional<SafetyCopyName> parseSafetyCopyName(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kExtension)) return std::nullopt;
  std::string_view rest =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kExtension.size());
  auto kind = SafetyCopyKind::automatic;
  if (rest.ends_with(kBeforeRestoreSuffix)) {
    kind = SafetyCopyKind::beforeRestore;
    rest.remove_suffix(kBeforeRestoreSuffix.size());
  }
  if (!validStamp(rest)) return std::nullopt;
  return SafetyCopyName{kind, std::string(rest)};
}

std::string safetyCopyFileName(std::string_view stamp, SafetyCopyKind kind) {
  std::string name(kPrefix);
  name += stamp;
  if (kind == SafetyCopyKind::beforeRestore) name += kBeforeRestoreSuffix;
  return name += kExtension;
}

std::vector<std::string> safetyCopiesToRemove(const std::vector<SafetyCopyInfo>& newestFirst,
                                              std::string_view justWritten, std::size_t kept) {
  const auto newestBeforeRestore = std::find_if(
      newestFirst.begin(), newestFirst.end(),
      [](const SafetyCopyInfo& copy) { return copy.kind == SafetyCopyKind::beforeRestore; });
  auto alwaysKept = [&](const SafetyCopyInfo& copy) {
    return copy.name == justWritten ||
           (newestBeforeRestore != newestFirst.end() && copy.name == newestBeforeRestore->name);
  };
  std::size_t room = kept;
  for (const auto& copy : newestFirst) {
    if (alwaysKept(copy) && room > 0) --room;
  }
  std::vector<std::string> removed;
  for (const auto& copy : newestFirst) {
    if (alwaysKept(copy)) continue;
    if (room > 0) {
      --room;
    } else {
      removed.push_back(copy.name);
    }
  }
  return removed;
}

SafetyCopies::SafetyCopies(std::filesystem::path folder) : folder_(std::move(folder)) {}

OrError<SafetyCopyInfo> SafetyCopies::write(std::span<const std::uint8_t> bytes,
                                            SafetyCopyKind kind, std::string_view backupName) {
  std::string stamp;
  if (backupName.empty()) {
    stamp = stampNow();
  } else {
    const auto given = parseSafetyCopyName(backupName);
    if (!given || given->kind != SafetyCopyKind::automatic) {
      return "invalid backup file name: " + std::string(backupName);
    }
    stamp = given->stamp;
  }
  const std::string name = safetyCopyFileName(stamp, kind);

  const std::lock_guard lock(mutex_);
  if (auto failure = makeFolder(folder_)) return *failure;
  std::error_code error;
  if (fs::exists(fs::symlink_status(folder_ / name, error))) {
    return "safety copy already exists: " + name;
  }
  WritePermission permission;
  if (!permission.addFolder(folder_.string())) {
    return "failed to open folder at path: " + folder_.string();
  }
  const auto written = writeFile(permission, (folder_ / name).string(), bytes);
  if (!written.ok()) return written.error;

  // Only now that the new copy is there may older ones go.
  auto listed = listLocked();
  if (const auto* copies = std::get_if<std::vector<SafetyCopyInfo>>(&listed)) {
    for (const auto& old : safetyCopiesToRemove(*copies, name, kKept)) {
      fs::remove(folder_ / old, error);  // one left behind is tried again next time
    }
  }
  return SafetyCopyInfo{name, kind, timeOf(stamp), bytes.size()};
}

OrError<std::vector<SafetyCopyInfo>> SafetyCopies::list() const {
  const std::lock_guard lock(mutex_);
  return listLocked();
}

OrError<std::vector<SafetyCopyInfo>> SafetyCopies::listLocked() const {
  struct Found {
    SafetyCopyInfo info;
    fs::file_time_type modified;
  };
  std::vector<Found> found;
  std::error_code error;
  fs::directory_iterator entries(folder_, error);
  if (error == std::errc::no_such_file_or_directory) return std::vector<SafetyCopyInfo>{};
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const auto& entry = *entries;
    const std::string name = entry.path().filename().string();
    const auto parsed = parseSafetyCopyName(name);
    std::error_code ignored;
    // Only plain files: a link could lead anywhere.
    if (!parsed || !entry.is_regular_file(ignored) || entry.is_symlink(ignored)) continue;
    const auto size = entry.file_size(ignored);
    const auto modified = entry.last_write_time(ignored);
    if (ignored) continue;
    found.push_back({{name, parsed->kind, timeOf(parsed->stamp), size}, modified});
  }
  if (error) return "failed to list safety copies: " + reasonOf(error);

  // The time in the name first; the file's own time tells copies of one second apart.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.info.time != b.info.time) return a.info.time > b.info.time;
    if (a.modified != b.modified) return a.modified > b.modified;
    return a.info.name > b.info.name;
  });
  std::vector<SafetyCopyInfo> copies;
  copies.reserve(found.size());
  for (auto& copy : found) copies.push_back(std::move(copy.info));
  return copies;
}

OrError<std::vector<std::uint8_t>> SafetyCopies::read(std::string_view name) const {
  const std::string refused = "unknown safety copy: " + std::string(name);
  // The name must be one the list gives, exactly; nothing else reaches the file system.
  if (!parseSafetyCopyName(name)) return refused;
  const std::lock_guard lock(mutex_);
  auto listed = listLocked();
  if (auto* failure = std::get_if<std::string>(&listed)) return *failure;
  const auto& copies = std::get<std::vector<SafetyCopyInfo>>(listed);
  if (std::none_of(copies.begin(), copies.end(),
                   [name](const SafetyCopyInfo& copy) { return copy.name == name; })) {
    return refused;
  }
  auto failure = [&] {
    return "failed to read safety copy: " + std::string(name) +
           " with error: " + std::strerror(errno);
  };
  std::ifstream in(folder_ / std::string(name), std::ios::binary);
  if (!in) return failure();
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return failure();
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace vendrilo
