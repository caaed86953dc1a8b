#include "file_write.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <string>

#include "file_write_steps.hpp"
#include "random_bytes.hpp"

namespace vendrilo {
namespace file_write_steps {

std::string forbidden(std::string_view path) { return "forbidden path: " + std::string(path); }

std::string openFailure(std::string_view path, std::string_view reason) {
  return "failed to open file at path: " + std::string(path) +
         " with error: " + std::string(reason);
}

std::string writeFailure(std::string_view path, std::string_view reason) {
  return "failed to write bytes to file at path: " + std::string(path) +
         " with error: " + std::string(reason);
}

std::string temporaryName() {
  std::string random;
  try {
    random = randomHex(8);
  } catch (const std::exception&) {
    // Not secret, only unlikely to collide; creating it exclusively guards the rest.
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    random = std::to_string(now) + "-" + std::to_string(++counter);
  }
  return ".vendrilo-" + random + ".tmp";
}

}  // namespace file_write_steps

namespace {
constexpr std::string_view kTemporaryPrefix = ".vendrilo-";
constexpr std::string_view kTemporarySuffix = ".tmp";
}  // namespace

bool isOwnTemporaryName(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
  const auto middle = name.substr(kTemporaryPrefix.size(),
                                  name.size() - kTemporaryPrefix.size() - kTemporarySuffix.size());
  return !middle.empty() && std::all_of(middle.begin(), middle.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
  });
}

void removeStaleTemporaryFiles(const std::filesystem::path& folder,
                               std::filesystem::file_time_type::duration age) {
  namespace fs = std::filesystem;
  const auto before = fs::file_time_type::clock::now() - age;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code ignored;
    if (!isOwnTemporaryName(entry->path().filename().string())) continue;
    // A link is never ours: the write creates plain files only.
    if (!entry->is_regular_file(ignored) || entry->is_symlink(ignored)) continue;
    const auto changed = entry->last_write_time(ignored);
    if (!ignored && changed < before) fs::remove(entry->path(), ignored);
  }
}

FileWriteResult writeFile(const WritePermission& permission, std::optional<std::string_view> path,
                          std::span<const std::uint8_t> bytes, const FileWriteIo& io) {
  if (!path || path->empty()) return {"missing file path"};
  const auto target = permission.resolve(*path);
  if (!target) return {file_write_steps::forbidden(*path)};
  return file_write_steps::replaceFile(*target, *path, bytes, io);
}

}  // namespace vendrilo
