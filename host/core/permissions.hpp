#pragma once

#include <set>
#include <string>
#include <string_view>

namespace vendrilo {

// Names of the operations the page may call through the bridge.
namespace ops {
inline constexpr std::string_view kMessage = "dialog.message";
inline constexpr std::string_view kConfirm = "dialog.confirm";
inline constexpr std::string_view kPickFolder = "dialog.pickFolder";

inline constexpr std::string_view kCreateFile = "fs.create";
inline constexpr std::string_view kOpenForWriting = "fs.open";
inline constexpr std::string_view kWrite = "fs.write";
inline constexpr std::string_view kWriteFile = "fs.writeFile";
inline constexpr std::string_view kWriteTextFile = "fs.writeTextFile";
inline constexpr std::string_view kTruncate = "fs.truncate";
inline constexpr std::string_view kTruncateHandle = "fs.ftruncate";
inline constexpr std::string_view kCopyFile = "fs.copyFile";
inline constexpr std::string_view kRename = "fs.rename";
inline constexpr std::string_view kRemove = "fs.remove";
inline constexpr std::string_view kCreateFolder = "fs.mkdir";

// The program's own safety copies, in a folder the host chooses.
inline constexpr std::string_view kWriteSafetyCopy = "safetyCopies.write";
inline constexpr std::string_view kListSafetyCopies = "safetyCopies.list";
inline constexpr std::string_view kReadSafetyCopy = "safetyCopies.read";
}  // namespace ops

// Where a bridge call came from, as the platform sees it (not as the page claims it).
struct CallSource {
  std::string windowLabel;
  std::string origin;
};

// The operations granted to one window for pages from one origin. Everything
// not listed is refused, for every window and origin.
class PermissionSet {
 public:
  PermissionSet(std::string windowLabel, std::string origin,
                std::set<std::string, std::less<>> ops);

  // The set the program ships with: window `main`, the app origin only, the three
  // dialogs, the writing file operations and the safety copies.
  static PermissionSet forApp(std::string appOrigin);

  [[nodiscard]] bool allows(const CallSource& source, std::string_view op) const;

  [[nodiscard]] const std::string& windowLabel() const { return windowLabel_; }
  [[nodiscard]] const std::string& origin() const { return origin_; }

 private:
  std::string windowLabel_;
  std::string origin_;
  std::set<std::string, std::less<>> ops_;
};

// The text a refused call rejects with; it names the operation.
std::string refusalText(std::string_view op);

// The origin ("scheme://host[:port]") of a URI, lower-cased scheme and host; empty
// when the URI has no authority part.
std::string originOf(std::string_view uri);

}  // namespace vendrilo
