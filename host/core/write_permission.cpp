#include "write_permission.hpp"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace vendrilo {
namespace {

std::optional<std::string> realLocation(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

}  // namespace

std::string normalisePathText(std::string_view path) {
  std::string out;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    auto end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const auto segment = path.substr(pos, end - pos);
    if (!segment.empty() && segment != ".") {
      out += '/';
      out += segment;
    }
    pos = end + 1;
  }
  return out.empty() ? std::string("/") : out;
}

bool WritePermission::addFolder(std::string_view folder) {
  if (folder.empty() || folder.front() != '/' || folder.find('\0') != std::string_view::npos) {
    return false;
  }
  const auto canonical = realLocation(std::string(folder));
  if (!canonical) return false;
  struct stat st {};
  if (::stat(canonical->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;

  std::lock_guard lock(mutex_);
  grants_.push_back({normalisePathText(folder), *canonical});
  return true;
}

std::optional<WriteTarget> WritePermission::resolve(std::string_view path) const {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  const auto lastSlash = path.rfind('/');
  const auto name = path.substr(lastSlash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;

  const auto folderText = path.substr(0, lastSlash);
  for (std::size_t pos = 0; pos <= folderText.size();) {
    auto end = folderText.find('/', pos);
    if (end == std::string_view::npos) end = folderText.size();
    if (folderText.substr(pos, end - pos) == "..") return std::nullopt;
    pos = end + 1;
  }
  const auto folder = normalisePathText(folderText);

  std::optional<std::string> grantedCanonical;
  {
    std::lock_guard lock(mutex_);
    for (const auto& grant : grants_) {
      // The folder must be named as it was chosen; a sibling that merely shares its
      // start, a sub-folder, or another path that happens to lead there is not it.
      if (folder == grant.asChosen || folder == grant.canonical) {
        grantedCanonical = grant.canonical;
        break;
      }
    }
  }
  if (!grantedCanonical) return std::nullopt;

  // The folder must still lead where it led when it was chosen.
  const auto now = realLocation(folder);
  if (!now || *now != *grantedCanonical) return std::nullopt;
  return WriteTarget{*grantedCanonical, std::string(name)};
}

bool WritePermission::empty() const {
  std::lock_guard lock(mutex_);
  return grants_.empty();
}

}  // namespace vendrilo
