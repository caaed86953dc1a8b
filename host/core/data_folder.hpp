#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vendrilo {

// Whether the program's data folder (where the web view keeps the page's storage) can
// take what the page saves. The web view writes its storage later, on its own, and a
// refused write never reaches the page; so the page asks the host instead, and refuses
// saves while the answer is not `fine`.
struct DataFolderState {
  enum class Problem {
    none,
    full,         // no room left, or too little for a save
    readOnly,     // the disk or the folder is mounted read-only
    notWritable,  // anything else: permissions, a missing disk, ...
  };
  Problem problem = Problem::none;
  std::string detail;  // the system's text for the cause, when there is one
  std::string folder;  // the folder checked
  // What its file system can still take, in bytes; unknown when the system does not say.
  // The web view grants the page more than that at times, so the page caps its room here.
  std::optional<std::uint64_t> freeBytes;

  [[nodiscard]] bool fine() const { return problem == Problem::none; }
};

// Less free room than this and a save may be cut short.
inline constexpr std::uint64_t kDataFolderMinimumRoom = 1024 * 1024;

// The state of `folder`, made when missing. `probe`: writes, flushes and removes a
// small file of our own there, which finds what the volume's flags cannot (permissions,
// a disk that fails); without it only the free room and the read-only flag are asked.
// The free room is told whatever the problem, once the folder is there to ask.
DataFolderState checkDataFolder(const std::filesystem::path& folder, bool probe,
                                std::uint64_t minimumRoom = kDataFolderMinimumRoom);

// "none", "full", "read-only" or "not-writable": how the page is told.
std::string_view problemName(DataFolderState::Problem problem);

namespace data_folder_system {
// This system's part (data_folder_posix.cpp, data_folder_windows.cpp).
// Whether the folder's volume is mounted read-only.
bool readOnlyVolume(const std::filesystem::path& folder);
// Writes, flushes and removes a probe file named `name` in the folder; the state that
// a failure shows.
DataFolderState probeWrite(const std::filesystem::path& folder, const std::string& name);
}  // namespace data_folder_system

}  // namespace vendrilo
