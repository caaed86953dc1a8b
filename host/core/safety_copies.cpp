#include "safety_copies.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <future>
#include <iterator>
#include <system_error>

#include "backup_records.hpp"
#include "file_write.hpp"
#include "write_permission.hpp"

namespace vendrilo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "kopia_";
constexpr std::string_view kBeforeRestoreSuffix = "_przed-przywroceniem";
constexpr std::string_view kExtension = ".json";
constexpr std::size_t kStampLength = 19;  // YYYY-MM-DD_HH-MM-SS
constexpr int kFirstYear = 2000;
// Copies this small are read while listing, to tell an empty store's copy.
constexpr std::uint64_t kLookedIntoWhileListing = 4096;
// Names the copy that pruning keeps for holding far more records than the newer ones.
constexpr std::string_view kKeptFullerNote = ".vendrilo-kept-copy";
// A file written later than now by more than this was written by a clock running ahead.
constexpr auto kClockSlack = std::chrono::minutes(10);

// The number in `text`, which must be all digits.
std::optional<int> digits(std::string_view text) {
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "YYYY-MM-DD_HH-MM-SS" naming a real calendar day from 2000 up to `latestDay`
// ("YYYY-MM-DD") and a time of day.
bool validStamp(std::string_view stamp, std::string_view latestDay) {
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
  return date.ok() && *year >= kFirstYear && stamp.substr(0, 10) <= latestDay && *hour < 24 &&
         *minute < 60 && *second < 60;
}

std::tm localTime(std::time_t when) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &when);
#else
  localtime_r(&when, &local);
#endif
  return local;
}

std::string stampNow() {
  const std::tm now = localTime(std::time(nullptr));
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &now);
  return text;
}

// The local day after today, "YYYY-MM-DD": the latest a copy's name may carry.
std::string tomorrow() {
  const std::tm day = localTime(std::time(nullptr) + 24 * 60 * 60);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d", &day);
  return text;
}

std::optional<std::size_t> recordsOf(const fs::path& file) {
  const auto bytes = readWholeFile(file, SafetyCopies::kLargestCopy);
  if (!bytes) return std::nullopt;
  const auto records = backupRecords(*bytes);
  if (!records) return std::nullopt;
  return records->count();
}

std::string timeOf(std::string_view stamp) {
  std::string time(stamp);
  time[10] = ' ';
  time[13] = ':';
  time[16] = ':';
  return time;
}

std::string reasonOf(const std::error_code& error) { return error.message(); }

}  // namespace

std::optional<std::vector<std::uint8_t>> readWholeFile(const fs::path& file, std::uint64_t limit) {
  std::error_code error;
  const auto size = fs::file_size(file, error);
  if (error || size > limit) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<std::string> makeOwnFolder(const fs::path& folder) {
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

std::optional<SafetyCopyName> parseSafetyCopyName(std::string_view name,
                                                  std::string_view latestDay) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kExtension)) return std::nullopt;
  std::string_view rest =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kExtension.size());
  auto kind = SafetyCopyKind::automatic;
  if (rest.ends_with(kBeforeRestoreSuffix)) {
    kind = SafetyCopyKind::beforeRestore;
    rest.remove_suffix(kBeforeRestoreSuffix.size());
  }
  const std::string latest = latestDay.empty() ? tomorrow() : std::string(latestDay);
  if (!validStamp(rest, latest)) return std::nullopt;
  return SafetyCopyName{kind, std::string(rest)};
}

std::string safetyCopyFileName(std::string_view stamp, SafetyCopyKind kind) {
  std::string name(kPrefix);
  name += stamp;
  if (kind == SafetyCopyKind::beforeRestore) name += kBeforeRestoreSuffix;
  return name += kExtension;
}

PruningPlan planPruning(std::vector<CopyOnDisk> copies, std::string_view justWritten,
                        fs::file_time_type now, std::size_t kept) {
  // Only sound copies written up to now count; the rest are left as they are.
  std::erase_if(copies, [&](const CopyOnDisk& copy) {
    return copy.name != justWritten && (!copy.records || copy.writtenAt > now + kClockSlack);
  });
  std::sort(copies.begin(), copies.end(), [](const CopyOnDisk& a, const CopyOnDisk& b) {
    if (a.writtenAt != b.writtenAt) return a.writtenAt > b.writtenAt;
    return a.name > b.name;
  });
  PruningPlan plan;
  if (copies.empty()) return plan;

  auto newest = [&](auto test) {
    const auto found = std::find_if(copies.begin(), copies.end(), test);
    return found == copies.end() ? std::string() : found->name;
  };
  const std::size_t newestRecords = copies.front().records.value_or(0);
  plan.keptFuller =
      newest([&](const CopyOnDisk& copy) { return copy.records.value_or(0) > 2 * newestRecords; });
  const std::string spared[] = {
      std::string(justWritten),
      newest([](const CopyOnDisk& copy) { return copy.kind == SafetyCopyKind::beforeRestore; }),
      newest([](const CopyOnDisk& copy) { return copy.records.value_or(0) > 0; }),
  };
  auto isSpared = [&](const std::string& name) {
    return !name.empty() &&
           std::find(std::begin(spared), std::end(spared), name) != std::end(spared);
  };

  std::size_t room = kept;
  for (const auto& copy : copies) {
    if (copy.name != plan.keptFuller && isSpared(copy.name) && room > 0) --room;
  }
  for (const auto& copy : copies) {
    if (copy.name == plan.keptFuller || isSpared(copy.name)) continue;
    if (room > 0) {
      --room;
    } else {
      plan.removed.push_back(copy.name);
    }
  }
  return plan;
}

SafetyCopies::SafetyCopies(std::filesystem::path folder) : folder_(std::move(folder)) {}

OrError<SafetyCopyInfo> SafetyCopies::write(
    std::span<const std::uint8_t> bytes, SafetyCopyKind kind, std::string_view backupName,
    const std::function<void(const SafetyCopyInfo&)>& written) {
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
  if (auto failure = makeOwnFolder(folder_)) return *failure;
  std::error_code error;
  if (fs::exists(fs::symlink_status(folder_ / name, error))) {
    return "safety copy already exists: " + name;
  }
  WritePermission permission;
  if (!permission.addFolder(folder_.string())) {
    return "failed to open folder at path: " + folder_.string();
  }
  // The new copy's records are counted from the bytes at hand, rather than read back,
  // while they are being written: for a large register each takes a good part of a
  // second. Without a thread to spare they are counted after the write.
  auto counting = std::async(std::launch::async | std::launch::deferred, [bytes] {
    const auto records = backupRecords(bytes);
    return records ? std::optional(records->count()) : std::nullopt;
  });
  const auto stored = writeFile(permission, (folder_ / name).string(), bytes);
  if (!stored.ok()) return stored.error;  // once the count has ended, as `counting` goes
  const SafetyCopyInfo info{name, kind, timeOf(stamp), bytes.size()};
  if (written) written(info);

  // Only now that the new copy is there may older ones go.
  prune(name, counting.get());
  removeStaleTemporaryFiles(folder_);
  return info;
}

std::optional<std::size_t> SafetyCopies::recordsOfCopy(const Listed& copy) {
  const auto known = counted_.find(copy.info.name);
  if (known != counted_.end() && known->second.size == copy.info.size &&
      known->second.writtenAt == copy.writtenAt) {
    return known->second.records;
  }
  const auto records = recordsOf(folder_ / copy.info.name);
  counted_[copy.info.name] = {copy.info.size, copy.writtenAt, records};
  return records;
}

void SafetyCopies::prune(const std::string& justWritten,
                         std::optional<std::size_t> justWrittenRecords) {
  auto listed = listLocked();
  const auto* found = std::get_if<std::vector<Listed>>(&listed);
  if (!found) return;
  std::vector<CopyOnDisk> copies;
  std::map<std::string, Counted> stillThere;
  for (const auto& copy : *found) {
    if (copy.info.name == justWritten) {
      counted_[justWritten] = {copy.info.size, copy.writtenAt, justWrittenRecords};
    }
    const auto records = recordsOfCopy(copy);
    copies.push_back({copy.info.name, copy.info.kind, copy.writtenAt, records});
    stillThere.insert(counted_.extract(copy.info.name));
  }
  counted_ = std::move(stillThere);  // copies gone from the folder are forgotten
  const auto plan =
      planPruning(std::move(copies), justWritten, fs::file_time_type::clock::now(), kKept);
  std::error_code error;
  for (const auto& old : plan.removed) {
    fs::remove(folder_ / old, error);  // one left behind is tried again next time
  }
  // The list tells which copy is kept for its records without reading every copy.
  if (plan.keptFuller.empty()) {
    fs::remove(folder_ / kKeptFullerNote, error);
    return;
  }
  WritePermission permission;
  if (!permission.addFolder(folder_.string())) return;
  const std::vector<std::uint8_t> note(plan.keptFuller.begin(), plan.keptFuller.end());
  (void)writeFile(permission, (folder_ / kKeptFullerNote).string(), note);
}

OrError<std::vector<SafetyCopyInfo>> SafetyCopies::list() const {
  const std::lock_guard lock(mutex_);
  auto listed = listLocked();
  if (auto* failure = std::get_if<std::string>(&listed)) return std::move(*failure);
  std::vector<SafetyCopyInfo> copies;
  for (auto& copy : std::get<std::vector<Listed>>(listed)) copies.push_back(std::move(copy.info));
  return copies;
}

OrError<std::vector<SafetyCopies::Listed>> SafetyCopies::listLocked() const {
  std::vector<Listed> found;
  std::error_code error;
  fs::directory_iterator entries(folder_, error);
  if (error == std::errc::no_such_file_or_directory) return found;
  const std::string latestDay = tomorrow();
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const auto& entry = *entries;
    const std::string name = entry.path().filename().string();
    const auto parsed = parseSafetyCopyName(name, latestDay);
    std::error_code ignored;
    // Only plain files: a link could lead anywhere.
    if (!parsed || !entry.is_regular_file(ignored) || entry.is_symlink(ignored)) continue;
    const auto size = entry.file_size(ignored);
    const auto modified = entry.last_write_time(ignored);
    if (ignored) continue;
    SafetyCopyInfo info{name, parsed->kind, timeOf(parsed->stamp), size};
    if (size <= kLookedIntoWhileListing) {
      const auto bytes = readWholeFile(entry.path(), kLookedIntoWhileListing);
      const auto records = bytes ? backupRecords(*bytes) : std::nullopt;
      info.empty = records && records->empty();
    }
    found.push_back({std::move(info), modified});
  }
  if (error) return "failed to list safety copies: " + reasonOf(error);

  if (const auto note = readWholeFile(folder_ / kKeptFullerNote, 256)) {
    const std::string kept(note->begin(), note->end());
    for (auto& copy : found) copy.info.keptFuller = copy.info.name == kept;
  }
  // By when they were written: a copy's name carries the clock of its day, which may
  // have been wrong.
  std::sort(found.begin(), found.end(), [](const Listed& a, const Listed& b) {
    if (a.writtenAt != b.writtenAt) return a.writtenAt > b.writtenAt;
    return a.info.name > b.info.name;
  });
  return found;
}

OrError<std::vector<std::uint8_t>> SafetyCopies::read(std::string_view name) const {
  const std::string refused = "unknown safety copy: " + std::string(name);
  // The name must be one the list gives, exactly; nothing else reaches the file system.
  if (!parseSafetyCopyName(name)) return refused;
  const std::lock_guard lock(mutex_);
  auto listed = listLocked();
  if (auto* failure = std::get_if<std::string>(&listed)) return *failure;
  const auto& copies = std::get<std::vector<Listed>>(listed);
  const auto copy = std::find_if(copies.begin(), copies.end(),
                                 [name](const Listed& one) { return one.info.name == name; });
  if (copy == copies.end()) return refused;
  if (copy->info.size > kLargestCopy) {
    return "safety copy too large: " + std::string(name) + " (" + std::to_string(copy->info.size) +
           " bytes)";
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
