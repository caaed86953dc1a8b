#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vendrilo {

// A path the write permission lets through: the granted folder's real location and
// the plain name of the file directly inside it.
struct WriteTarget {
  std::string folder;  // canonical path of the granted folder
  std::string name;    // one plain file name: no separator, no NUL, not "." or ".."
};

// The folders the user chose in the folder picker during this run. Each one makes the
// files directly inside it writable, not its sub-folders. Held in memory only; it
// starts empty and only grows. Safe to use from several threads.
class WritePermission {
 public:
  // Adds a chosen folder. Its real location is recorded, so a later change of what the
  // path leads to is noticed. Returns false (and adds nothing) when the folder cannot be
  // resolved to an existing directory.
  bool addFolder(std::string_view folder);

  // The target for `path` when the path names a file directly inside a granted folder;
  // nothing otherwise. The path must be absolute, hold no NUL and no ".." segment, and
  // its folder part must be the granted folder as chosen (or its canonical form) and
  // still lead there. On Windows folder names compare case-insensitively, and names
  // that Windows would not write as given (devices, streams, a trailing dot or space)
  // are refused. A symlink as the target itself is refused when the file is opened.
  [[nodiscard]] std::optional<WriteTarget> resolve(std::string_view path) const;

  [[nodiscard]] bool empty() const;

 private:
  struct Grant {
    std::string asChosen;   // normalised text of the path the picker gave
    std::string canonical;  // real location when it was chosen
  };
  mutable std::mutex mutex_;
  std::vector<Grant> grants_;
};

}  // namespace vendrilo
