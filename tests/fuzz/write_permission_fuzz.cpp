// Path resolution of the write permission against a real folder tree: a chosen folder
// (granted as it is and through a symlink), a sibling sharing its name's start, a
// sub-folder, and symlinks inside it. Every path it accepts names a plain file directly
// inside the chosen folder.
//
// An input starting with '@' is used as the path itself; any other is appended to the
// tree's root, so "/chosen/kopia.json" names a file in the chosen folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "require.hpp"
#include "write_permission.hpp"

namespace {

namespace fs = std::filesystem;

struct Tree {
  std::string root;
  std::string chosen;  // canonical
  vendrilo::WritePermission permission;

  Tree() {
    std::string pattern = (fs::temp_directory_path() / "vendrilo-fuzz-XXXXXX").string();
    require(::mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
    root = fs::canonical(pattern).string();
    chosen = root + "/chosen";
    fs::create_directories(chosen + "/sub");
    fs::create_directory(root + "/chosen-kopie");
    std::ofstream(chosen + "/kopia.json") << "{}";
    fs::create_directory_symlink(chosen, root + "/alias");
    fs::create_directory_symlink(chosen + "/sub", root + "/to-sub");
    fs::create_directory_symlink("..", chosen + "/up");
    fs::create_symlink("../chosen-kopie/x.json", chosen + "/out.json");
    require(permission.addFolder(chosen), "the chosen folder is granted");
    require(permission.addFolder(root + "/alias"), "the alias is granted");
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  ~Tree() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

std::string realFolder(const std::string& path) {
  char* resolved = ::realpath(path.empty() ? "/" : path.c_str(), nullptr);
  if (!resolved) return {};
  std::string out(resolved);
  std::free(resolved);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Tree tree;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string path =
      input.starts_with('@') ? std::string(input.substr(1)) : tree.root + std::string(input);

  const auto target = tree.permission.resolve(path);
  if (!target) return 0;

  require(target->folder == tree.chosen, "the target's folder is the chosen folder");
  const auto& name = target->name;
  require(!name.empty() && name != "." && name != "..", "the name is a file name");
  require(name.find('/') == std::string::npos && name.find('\0') == std::string::npos,
          "the name is one plain segment");
  const auto slash = path.rfind('/');
  require(slash != std::string::npos && path.substr(slash + 1) == name,
          "the name is the path's last segment");
  require(realFolder(path.substr(0, slash)) == tree.chosen,
          "the path's folder leads to the chosen folder");
  return 0;
}
