#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "write_permission.hpp"

namespace vendrilo {

// The system calls through which the bytes reach the disk; tests swap them to make a
// write fail part-way.
struct FileWriteIo {
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  std::function<int(int fd)> sync;

  static FileWriteIo system();
};

struct FileWriteResult {
  std::string error;  // empty on success
  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Writes `bytes` as the whole content of the file at `path`, which must lie directly
// inside a folder of the write permission. A missing `path` is "missing file path".
//
// The new content goes to a temporary file in the same folder, is flushed to disk and
// then renamed over the target, so a failure part-way leaves an existing file whole.
// A symlink as the target is refused; an existing target that cannot be opened for
// writing fails as it would when opened in place.
FileWriteResult writeFile(const WritePermission& permission, std::optional<std::string_view> path,
                          std::span<const std::uint8_t> bytes,
                          const FileWriteIo& io = FileWriteIo::system());

}  // namespace vendrilo
