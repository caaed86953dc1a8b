#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "path_rules.hpp"

namespace vendrilo::path_rules {
namespace {

bool isAbsolute(std::string_view path) {
  return !path.empty() && path.front() == '/' && path.find('\0') == std::string_view::npos;
}

// "/a//b/./c/" -> "/a/b/c"; keeps ".." segments (callers refuse or resolve those).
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

}  // namespace

std::optional<std::string> normaliseFolder(std::string_view folder) {
  if (!isAbsolute(folder)) return std::nullopt;
  return normalisePathText(folder);
}

std::optional<FilePath> splitFilePath(std::string_view path) {
  if (!isAbsolute(path)) return std::nullopt;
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
  return FilePath{normalisePathText(folderText), std::string(name)};
}

std::optional<std::string> realFolder(const std::string& folder) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.c_str(), nullptr),
                                                       &std::free);
  if (!resolved) return std::nullopt;
  struct stat st {};
  if (::stat(resolved.get(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return std::string(resolved.get());
}

bool sameFolder(std::string_view a, std::string_view b) { return a == b; }

}  // namespace vendrilo::path_rules
