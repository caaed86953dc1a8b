#pragma once

// How this system spells and resolves paths: the part of the write permission that
// differs between POSIX (path_rules_posix.cpp) and Windows (path_rules_windows.cpp).

#include <optional>
#include <string>
#include <string_view>

namespace vendrilo::path_rules {

// An absolute folder path in the one spelling that comparisons use; nothing when the
// text is no absolute path this system accepts.
std::optional<std::string> normaliseFolder(std::string_view folder);

struct FilePath {
  std::string folder;  // as normaliseFolder gives it
  std::string name;    // one plain file name that this system writes as given
};

// Splits an absolute file path into its folder and its name; nothing when the path
// holds a ".." segment or its name is not a plain file name.
std::optional<FilePath> splitFilePath(std::string_view path);

// Where an existing folder really is (links followed), normalised; nothing when the
// path leads to no folder.
std::optional<std::string> realFolder(const std::string& folder);

// Whether two normalised folders are spelled alike (case-insensitively on Windows).
bool sameFolder(std::string_view a, std::string_view b);

}  // namespace vendrilo::path_rules
