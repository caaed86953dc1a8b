#include "write_permission.hpp"

#include "path_rules.hpp"

namespace vendrilo {

bool WritePermission::addFolder(std::string_view folder) {
  const auto asChosen = path_rules::normaliseFolder(folder);
  if (!asChosen) return false;
  const auto canonical = path_rules::realFolder(*asChosen);
  if (!canonical) return false;

  std::lock_guard lock(mutex_);
  grants_.push_back({*asChosen, *canonical});
  return true;
}

std::optional<WriteTarget> WritePermission::resolve(std::string_view path) const {
  auto file = path_rules::splitFilePath(path);
  if (!file) return std::nullopt;

  std::optional<std::string> grantedCanonical;
  {
    std::lock_guard lock(mutex_);
    for (const auto& grant : grants_) {
      // The folder must be named as it was chosen; a sibling that merely shares its
      // start, a sub-folder, or another path that happens to lead there is not it.
      if (path_rules::sameFolder(file->folder, grant.asChosen) ||
          path_rules::sameFolder(file->folder, grant.canonical)) {
        grantedCanonical = grant.canonical;
        break;
      }
    }
  }
  if (!grantedCanonical) return std::nullopt;

  // The folder must still lead where it led when it was chosen.
  const auto now = path_rules::realFolder(file->folder);
  if (!now || !path_rules::sameFolder(*now, *grantedCanonical)) return std::nullopt;
  return WriteTarget{*grantedCanonical, std::move(file->name)};
}

bool WritePermission::empty() const {
  std::lock_guard lock(mutex_);
  return grants_.empty();
}

}  // namespace vendrilo
