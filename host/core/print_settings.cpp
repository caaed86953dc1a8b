#include "print_settings.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace vendrilo {

namespace {

// Chosen for one document: the next protocol starts again from one whole copy.
constexpr std::array<std::string_view, 4> kPerDocumentKeys = {
    "n-copies",
    "print-pages",
    "page-ranges",
    "page-set",
};
constexpr std::string_view kOutputUri = "output-uri";
constexpr std::string_view kOutputFormat = "output-file-format";
constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kFallbackName = "Dokument";
// Stops the search for a free name; a folder holding this many is left to the user.
constexpr int kMaxNumber = 999;

// One code point of UTF-8 at `at`, and its length; length 0 for a byte that starts none.
struct CodePoint {
  char32_t value = 0;
  std::size_t length = 0;
};

CodePoint codePointAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return {};
  }
  if (at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {};
    value = (value << 6) | (next & 0x3F);
  }
  constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
  const bool overlong = value < kSmallest[length];
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) return {};
  return {value, length};
}

// Characters a file name must not hold, or that would make it read as another one:
// controls, separators and what Windows forbids, blanks, and the invisible marks that
// turn text around or hide in it.
bool replaced(char32_t c) {
  constexpr std::u32string_view kForbidden = U"/\\:*?\"<>| \u00A0\u00AD\u2028\u2029\uFEFF";
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  if ((c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202F)) return true;
  if (c >= 0x2060 && c <= 0x206F) return true;
  return kForbidden.find(c) != std::u32string_view::npos;
}

bool isTrimmed(char c) { return c == '_' || c == '.' || c == ' '; }

std::string trimmed(std::string text) {
  const auto first = std::find_if_not(text.begin(), text.end(), isTrimmed);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), isTrimmed).base();
  return first < last ? std::string(first, last) : std::string();
}

// The longest start of `text` of at most `limit` bytes that ends between code points.
std::string cut(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

bool isReservedOnWindows(std::string_view name) {
  const std::string_view stem = name.substr(0, name.find('.'));
  std::string upper(stem);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  });
  for (const std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
    if (upper == device) return true;
  }
  const bool numbered = upper.size() == 4 && upper[3] >= '1' && upper[3] <= '9';
  return numbered && (upper.starts_with("COM") || upper.starts_with("LPT"));
}

// A file name as it stands in a file: URI: every byte but the unreserved ones as %XX.
std::string uriEscaped(std::string_view name) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (const char ch : name) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                            byte == '_' || byte == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

// The folder of a file: URI, without its trailing slash; empty for any other URI.
std::string folderOf(std::string_view uri) {
  if (!uri.starts_with(kFileScheme)) return {};
  const std::size_t slash = uri.rfind('/');
  if (slash <= kFileScheme.size()) return {};
  return std::string(uri.substr(0, slash));
}

std::string extensionFor(const PrintSettingsMap& lastUsed) {
  const auto format = lastUsed.find(kOutputFormat);
  if (format != lastUsed.end() && (format->second == "ps" || format->second == "svg")) {
    return format->second;
  }
  return "pdf";
}

std::string suggestedUri(const PrintSettingsMap& lastUsed, const PrintFileSuggestion& file) {
  const auto last = lastUsed.find(kOutputUri);
  std::string folder = last != lastUsed.end() ? folderOf(last->second) : std::string();
  if (folder.empty()) folder = file.defaultFolderUri;
  if (folder.empty()) return {};
  const std::string extension = "." + extensionFor(lastUsed);
  std::string uri = folder + "/" + uriEscaped(file.baseName + extension);
  for (int number = 2; file.taken && file.taken(uri) && number <= kMaxNumber; ++number) {
    uri = folder + "/" + uriEscaped(file.baseName + "_" + std::to_string(number) + extension);
  }
  return uri;
}

}  // namespace

std::string safePrintFileName(std::string_view suggested) {
  std::string name;
  const auto append = [&name](std::string_view piece) {
    // Runs of "_" and of "." come out as one: no "..", however it was made.
    if ((piece == "_" || piece == ".") && name.ends_with(piece)) return;
    name += piece;
  };
  for (std::size_t at = 0; at < suggested.size();) {
    const CodePoint point = codePointAt(suggested, at);
    if (point.length == 0 || replaced(point.value)) {
      append("_");
      at += std::max<std::size_t>(point.length, 1);
    } else {
      append(suggested.substr(at, point.length));
      at += point.length;
    }
  }
  name = trimmed(cut(trimmed(std::move(name)), kMaxPrintFileNameBytes));
  if (name.empty()) return std::string(kFallbackName);
  if (isReservedOnWindows(name)) name.insert(std::min(name.find('.'), name.size()), "_");
  return name;
}

PrintSettingsMap nextPrintSettings(const PrintSettingsMap& lastUsed, const PrintSettingsMap& preset,
                                   const PrintFileSuggestion& file) {
  PrintSettingsMap next = lastUsed;
  for (const std::string_view key : kPerDocumentKeys) {
    if (const auto found = next.find(key); found != next.end()) next.erase(found);
  }
  // The last document's file is never offered for another one.
  if (const auto found = next.find(kOutputUri); found != next.end()) next.erase(found);
  if (!file.baseName.empty()) {
    if (std::string uri = suggestedUri(lastUsed, file); !uri.empty()) {
      next.insert_or_assign(std::string(kOutputUri), std::move(uri));
    }
  }
  for (const auto& [key, value] : preset) next.insert_or_assign(key, value);
  return next;
}

}  // namespace vendrilo
