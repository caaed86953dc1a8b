#include "file_write.hpp"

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

FileWriteResult writeFile(const WritePermission& permission, std::optional<std::string_view> path,
                          std::span<const std::uint8_t> bytes, const FileWriteIo& io) {
  if (!path || path->empty()) return {"missing file path"};
  const auto target = permission.resolve(*path);
  if (!target) return {file_write_steps::forbidden(*path)};
  return file_write_steps::replaceFile(*target, *path, bytes, io);
}

}  // namespace vendrilo
