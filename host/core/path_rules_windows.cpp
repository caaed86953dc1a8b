#include <algorithm>
#include <utility>

#include "path_rules.hpp"
#include "windows_api.hpp"

namespace vendrilo {
namespace path_rules {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool startsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return upper(a) == upper(b); });
}

bool hasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Names Win32 opens as devices in any folder, also with an extension ("nul.json") or
// spaces before it; COM and LPT take the superscript digits too.
bool isDeviceName(std::string_view name) {
  auto base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string folded;
  for (const char c : base) folded += upper(c);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (folded == device) return true;
  }
  if (!folded.starts_with("COM") && !folded.starts_with("LPT")) return false;
  const std::string_view number = std::string_view(folded).substr(3);
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

// A name that Windows writes as given: not a device, no stream (":"), no character
// that Win32 refuses or treats as a wildcard, and no trailing dot or space, which
// Win32 strips, so that "kopia.json." would land on "kopia.json".
bool isPlainName(std::string_view name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
  if (name.find_first_of("<>:\"/\\|?*") != std::string_view::npos) return false;
  return !isDeviceName(name);
}

constexpr std::string_view kSeparators = "\\/";

using Root = std::pair<std::string, std::string_view>;  // "C:" or "\\server\share", the rest

// "C:\..." with either separator.
std::optional<Root> driveRoot(std::string_view text) {
  const bool letter = text.size() >= 3 &&
                      ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
  if (!letter || text[1] != ':' || !isSeparator(text[2])) return std::nullopt;
  return Root{std::string{upper(text[0]), ':'}, text.substr(3)};
}

// "server\share\..." after the leading "\\".
std::optional<Root> uncRoot(std::string_view text) {
  const auto serverEnd = text.find_first_of(kSeparators);
  if (serverEnd == std::string_view::npos) return std::nullopt;
  const auto shareEnd = std::min(text.find_first_of(kSeparators, serverEnd + 1), text.size());
  const auto server = text.substr(0, serverEnd);
  const auto share = text.substr(serverEnd + 1, shareEnd - serverEnd - 1);
  if (server.empty() || share.empty() || server == "." || server == "?") return std::nullopt;
  const auto rest = shareEnd < text.size() ? text.substr(shareEnd + 1) : std::string_view();
  return Root{"\\\\" + std::string(server) + "\\" + std::string(share), rest};
}

// The forms: "C:\...", "\\server\share\...", "\\?\C:\...", "\\?\UNC\server\share\...".
// Drive-relative ("D:x"), rooted ("\x") and relative paths, and the device namespace
// ("\\.\"), have no root here.
std::optional<Root> splitRoot(std::string_view path) {
  if (path.starts_with("\\\\?\\")) {
    const auto inner = path.substr(4);
    return startsWithFolded(inner, "UNC\\") ? uncRoot(inner.substr(4)) : driveRoot(inner);
  }
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    return uncRoot(path.substr(2));
  }
  return driveRoot(path);
}

// "C:" and "a/b\./c" -> "C:\a\b\c"; nothing when a segment is "..".
std::optional<std::string> joinFolder(const Root& root) {
  const auto& [folderRoot, rest] = root;
  std::string folder = folderRoot;
  for (std::size_t pos = 0; pos <= rest.size();) {
    const auto end = std::min(rest.find_first_of(kSeparators, pos), rest.size());
    const auto segment = rest.substr(pos, end - pos);
    if (segment == "..") return std::nullopt;
    if (!segment.empty() && segment != ".") {
      folder += '\\';
      folder += segment;
    }
    pos = end + 1;
  }
  return folder == folderRoot ? folder + '\\' : folder;
}

bool acceptableText(std::string_view path) {
  return !path.empty() && !hasControlCharacter(path) && windows::widen(path).has_value();
}

}  // namespace

std::optional<std::string> normaliseFolder(std::string_view folder) {
  if (!acceptableText(folder)) return std::nullopt;
  const auto root = splitRoot(folder);
  if (!root) return std::nullopt;
  return joinFolder(*root);
}

std::optional<FilePath> splitFilePath(std::string_view path) {
  if (!acceptableText(path)) return std::nullopt;
  const auto lastSeparator = path.find_last_of("\\/");
  if (lastSeparator == std::string_view::npos) return std::nullopt;
  const auto name = path.substr(lastSeparator + 1);
  if (!isPlainName(name)) return std::nullopt;
  const auto folder = normaliseFolder(path.substr(0, lastSeparator + 1));
  if (!folder) return std::nullopt;
  return FilePath{*folder, std::string(name)};
}

std::optional<std::string> realFolder(const std::string& folder) {
  windows::UniqueHandle handle(
      ::CreateFileW(windows::literalPath(folder).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle.get(), &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  return windows::finalPathOf(handle.get());
}

bool sameFolder(std::string_view a, std::string_view b) {
  const auto wideA = windows::widen(a);
  const auto wideB = windows::widen(b);
  return wideA && wideB &&
         ::CompareStringOrdinal(wideA->data(), static_cast<int>(wideA->size()), wideB->data(),
                                static_cast<int>(wideB->size()), TRUE) == CSTR_EQUAL;
}

}  // namespace path_rules

namespace windows {

std::wstring literalPath(std::string_view folder) {
  const auto wide = widen(folder).value_or(L"");
  if (wide.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + wide.substr(2);
  return L"\\\\?\\" + wide;
}

std::optional<std::string> finalPathOf(HANDLE handle) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      buffer.resize(length);
      return path_rules::normaliseFolder(narrow(buffer));
    }
    buffer.resize(length);
  }
}

}  // namespace windows
}  // namespace vendrilo
