// The write permission's path rules as one table: each case with what it gives on POSIX
// and on Windows, run on the system the tests run on where the path form exists there.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "file_write.hpp"
#include "temp_folder.hpp"
#include "test_system.hpp"
#include "write_permission.hpp"

namespace vendrilo {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

using Paths = std::vector<std::string>;

enum class Outcome { written, forbidden, noSuchForm };

// The chosen folder as the picker gives it ("C:\...\chosen" or "/.../chosen").
struct Chosen {
  std::string folder;
  [[nodiscard]] std::string operator/(const std::string& name) const {
    return folder + static_cast<char>(fs::path::preferred_separator) + name;
  }
};

std::string withSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string withOtherCase(std::string path) {
  for (auto& c : path) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return path;
}

// "C:\x" as the administrative share of its drive: "\\localhost\C$\x".
std::string uncForm(const std::string& folder) {
  return "\\\\localhost\\" + folder.substr(0, 1) + "$" + folder.substr(2);
}

Paths namesInside(const Chosen& chosen, Paths names) {
  for (auto& name : names) name = chosen / name;
  return names;
}

Paths deviceNames() {
  Paths names;
  for (const std::string device : {"CON", "PRN", "AUX", "NUL"}) names.push_back(device);
  for (char digit = '1'; digit <= '9'; ++digit) {
    names.push_back(std::string("COM") + digit);
    names.push_back(std::string("LPT") + digit);
  }
  const auto bare = names.size();
  for (std::size_t i = 0; i < bare; ++i) names.push_back(names[i] + ".json");
  for (const char* other : {"con", "Nul.txt", "NUL .json", "com1.tar.gz", "COM\xC2\xB9",
                            "LPT\xC2\xB2.txt", "CONIN$", "conout$.json"}) {
    names.push_back(other);
  }
  return names;
}

// The chosen folder spelled through the 8.3 short form of the folder it lies in.
std::string shortFormOfChosen(const Chosen& chosen) {
  const fs::path folder(chosen.folder);
  const auto parent = test_system::shortFormOf(folder.parent_path());
  if (parent.empty() || parent == folder.parent_path().string()) return {};
  return parent + "\\" + folder.filename().string();
}

struct PathCase {
  const char* name;
  Outcome onPosix;
  Outcome onWindows;
  std::function<Paths(const Chosen&)> paths;
  // Why the case cannot run here (empty when it can); unset for every system.
  std::function<std::string(const Chosen&)> whyNotHere = nullptr;
};

// Names the case in test output instead of its bytes.
void PrintTo(const PathCase& row, std::ostream* out) { *out << row.name; }

std::string whyNoAdministrativeShare(const Chosen& chosen) {
  std::error_code error;
  if (fs::is_directory(uncForm(chosen.folder), error)) return {};
  return test_system::runningUnderWine()
             ? "wine has no administrative shares"
             : "the folder cannot be reached as " + uncForm(chosen.folder) + " here";
}

const PathCase kCases[] = {
    {"SlashSeparators", Outcome::written, Outcome::written,
     [](const Chosen& c) { return Paths{withSlashes(c.folder) + "/kopia.json"}; }},
    {"BackslashSeparators", Outcome::forbidden, Outcome::written,
     [](const Chosen& c) { return Paths{c.folder + "\\kopia.json"}; }},
    {"BackslashAfterTheFolder", Outcome::written, Outcome::forbidden,
     [](const Chosen& c) { return Paths{c.folder + "/sub\\kopia.json"}; }},
    {"FolderInTheOtherCase", Outcome::forbidden, Outcome::written,
     [](const Chosen& c) { return Paths{withOtherCase(c.folder) + "/kopia.json"}; }},
    {"FileNameInEitherCase", Outcome::written, Outcome::written,
     [](const Chosen& c) {
       return namesInside(c, {"kopia.json", "KOPIA.JSON"});
     }},
    {"LiteralPrefix", Outcome::noSuchForm, Outcome::written,
     [](const Chosen& c) { return Paths{"\\\\?\\" + c.folder + "\\kopia.json"}; }},
    {"LiteralPrefixKeepsTheRules", Outcome::noSuchForm, Outcome::forbidden,
     [](const Chosen& c) {
       const auto literal = "\\\\?\\" + c.folder;
       return Paths{literal + "\\sub\\kopia.json", literal + "\\..\\kopia.json",
                    literal + "\\kopia.json.", literal + "\\NUL"};
     }},
    {"UncForms", Outcome::noSuchForm, Outcome::written,
     [](const Chosen& c) {
       const auto unc = uncForm(c.folder);
       return Paths{unc + "\\kopia.json", "\\\\?\\UNC\\" + unc.substr(2) + "\\kopia.json",
                    withSlashes(unc) + "/kopia.json"};
     },
     whyNoAdministrativeShare},
    {"SubFolders", Outcome::forbidden, Outcome::forbidden,
     [](const Chosen& c) {
       return Paths{c / "sub" + "/kopia.json", c / "sub" + "/" + "."};
     }},
    {"ParentSegments", Outcome::forbidden, Outcome::forbidden,
     [](const Chosen& c) {
       return Paths{c / ".." + "/chosen/kopia.json", c / "sub" + "/../kopia.json", c / ".."};
     }},
    {"DriveRelative", Outcome::noSuchForm, Outcome::forbidden,
     [](const Chosen& c) {
       const auto drive = c.folder.substr(0, 2);
       return Paths{drive + c.folder.substr(3) + "\\kopia.json", drive + "kopia.json",
                    "D:kopia.json"};
     }},
    {"RootedWithoutDrive", Outcome::noSuchForm, Outcome::forbidden,
     [](const Chosen& c) { return Paths{c.folder.substr(2) + "\\kopia.json"}; }},
    {"DeviceNamespace", Outcome::noSuchForm, Outcome::forbidden,
     [](const Chosen& c) {
       return Paths{"\\\\.\\" + c.folder + "\\kopia.json", "\\\\.\\NUL",
                    "//./" + withSlashes(c.folder) + "/kopia.json"};
     }},
    // Another spelling that leads to the folder is not the folder chosen, as with links.
    {"ShortFormOfTheFolder", Outcome::noSuchForm, Outcome::forbidden,
     [](const Chosen& c) { return Paths{shortFormOfChosen(c) + "\\kopia.json"}; },
     [](const Chosen& c) {
       return shortFormOfChosen(c).empty() ? "this volume gives its folders no short names"
                                           : std::string();
     }},
    {"DeviceNames", Outcome::written, Outcome::forbidden,
     [](const Chosen& c) { return namesInside(c, deviceNames()); }},
    {"TrailingDotOrSpace", Outcome::written, Outcome::forbidden,
     [](const Chosen& c) {
       return namesInside(c, {"kopia.json.", "kopia.json ", "kopia.json. ."});
     }},
    {"StreamNames", Outcome::written, Outcome::forbidden,
     [](const Chosen& c) {
       return namesInside(c, {"kopia.json:stream", "kopia.json::$DATA", "kopia.json:s:$DATA"});
     }},
    {"ReservedCharacters", Outcome::written, Outcome::forbidden,
     [](const Chosen& c) {
       return namesInside(
           c, {"a<b.json", "a>b.json", "a\"b.json", "a|b.json", "a?b.json", "a*b.json"});
     }},
    {"ControlCharacters", Outcome::written, Outcome::forbidden,
     [](const Chosen& c) {
       return namesInside(c, {"a\x01z.json", "a\tb.json", "a\x1f.json"});
     }},
};

std::vector<PathCase> casesOnThisSystem() {
  std::vector<PathCase> cases;
  for (const auto& row : kCases) {
    if ((kWindows ? row.onWindows : row.onPosix) != Outcome::noSuchForm) cases.push_back(row);
  }
  return cases;
}

class WritePathRules : public ::testing::TestWithParam<PathCase> {
 protected:
  void SetUp() override {
    fs::create_directories(chosen / "sub");
    ASSERT_TRUE(permission.addFolder(chosen.string()));
  }

  TempFolder root;
  fs::path chosen = root.path() / "chosen";
  WritePermission permission;
};

TEST_P(WritePathRules, AsOnThisSystem) {
  const PathCase& row = GetParam();
  const Chosen given{chosen.string()};
  if (row.whyNotHere) {
    if (const auto why = row.whyNotHere(given); !why.empty()) GTEST_SKIP() << why;
  }
  const Outcome expected = kWindows ? row.onWindows : row.onPosix;
  for (const auto& path : row.paths(given)) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(path.data()),
                                              path.size());
    const auto result = writeFile(permission, path, bytes);
    if (expected == Outcome::written) {
      EXPECT_TRUE(result.ok()) << path << ": " << result.error;
      EXPECT_EQ(readAll(path), path);
    } else {
      EXPECT_EQ(result.error, "forbidden path: " + path);
    }
  }
  // Nothing but what was written: no temporary file left, nothing beside the folder.
  for (const auto& entry : fs::directory_iterator(chosen)) {
    const auto name = entry.path().filename().string();
    EXPECT_TRUE(expected == Outcome::written || name == "sub") << name;
    EXPECT_FALSE(name.starts_with(".vendrilo-")) << name;
  }
  EXPECT_TRUE(fs::is_empty(chosen / "sub"));
  EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, WritePathRules, ::testing::ValuesIn(casesOnThisSystem()),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace vendrilo
