#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "write_permission.hpp"

namespace vendrilo {

#ifdef _WIN32
using NativeFile = void*;  // HANDLE
#else
using NativeFile = int;  // file descriptor
#endif

// The system calls through which the bytes reach the disk; tests swap them to make a
// write fail part-way. Both fail as the system call does: write with -1 and sync with
// non-zero, the cause in errno (POSIX) or GetLastError (Windows).
struct FileWriteIo {
  std::function<std::ptrdiff_t(NativeFile file, const void* data, std::size_t size)> write;
  std::function<int(NativeFile file)> sync;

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
// A symlink (or any reparse point) as the target is refused; an existing target that
// cannot be opened for writing fails as it would when opened in place.
FileWriteResult writeFile(const WritePermission& permission, std::optional<std::string_view> path,
                          std::span<const std::uint8_t> bytes,
                          const FileWriteIo& io = FileWriteIo::system());

// Whether `name` is that of the temporary file a write makes: ".vendrilo-<hex>.tmp".
bool isOwnTemporaryName(std::string_view name);

// Removes what writes cut short left behind in `folder`: our own temporary files not
// changed for longer than `age`. Nothing else is touched; a file that will not go stays.
void removeStaleTemporaryFiles(
    const std::filesystem::path& folder,
    std::filesystem::file_time_type::duration age = std::chrono::hours(24));

}  // namespace vendrilo
