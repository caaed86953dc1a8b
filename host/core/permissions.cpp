#include "permissions.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace vendrilo {

PermissionSet::PermissionSet(std::string windowLabel, std::string origin,
                             std::set<std::string, std::less<>> ops)
    : windowLabel_(std::move(windowLabel)), origin_(originOf(origin)), ops_(std::move(ops)) {}

PermissionSet PermissionSet::forApp(std::string appOrigin) {
  std::set<std::string, std::less<>> granted;
  for (std::string_view op : {
           ops::kMessage,          ops::kConfirm,        ops::kPickFolder,
           ops::kCreateFile,       ops::kOpenForWriting, ops::kWrite,
           ops::kWriteFile,        ops::kWriteTextFile,  ops::kTruncate,
           ops::kTruncateHandle,   ops::kCopyFile,       ops::kRename,
           ops::kRemove,           ops::kCreateFolder,   ops::kWriteSafetyCopy,
           ops::kListSafetyCopies, ops::kReadSafetyCopy, ops::kCheckDataFolder,
           ops::kNameNextPrint,    ops::kKeepUnreadText, ops::kListUnreadTexts,
           ops::kRemoveUnreadText,
       }) {
    granted.emplace(op);
  }
  return PermissionSet("main", std::move(appOrigin), std::move(granted));
}

bool PermissionSet::allows(const CallSource& source, std::string_view op) const {
  // An empty origin on either side never matches: a page whose origin cannot be
  // told is not the app.
  if (origin_.empty()) return false;
  if (source.windowLabel != windowLabel_) return false;
  if (originOf(source.origin) != origin_) return false;
  return ops_.find(op) != ops_.end();
}

std::string refusalText(std::string_view op) {
  return "operation not permitted: " + std::string(op);
}

std::string originOf(std::string_view uri) {
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  if (uri.substr(colon + 1, 2) != "//") return {};
  std::string scheme(uri.substr(0, colon));
  const auto authorityStart = colon + 3;
  auto authorityEnd = uri.find_first_of("/?#", authorityStart);
  if (authorityEnd == std::string_view::npos) authorityEnd = uri.size();
  std::string authority(uri.substr(authorityStart, authorityEnd - authorityStart));
  // User information never belongs to an origin.
  if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  if (authority.empty()) return {};
  auto lower = [](std::string& s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  };
  lower(scheme);
  lower(authority);
  return scheme + "://" + authority;
}

}  // namespace vendrilo
