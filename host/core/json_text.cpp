#include "json_text.hpp"

#include <algorithm>
#include <optional>

namespace vendrilo {
namespace {

constexpr std::string_view kReplacement = "\\ufffd";
constexpr std::size_t kEscapeSize = 6;  // \uXXXX

// The code unit of the \uXXXX escape at `at`, if there is one.
std::optional<unsigned> unicodeEscape(std::string_view text, std::size_t at) {
  if (text.size() - at < kEscapeSize || text[at] != '\\' || text[at + 1] != 'u') {
    return std::nullopt;
  }
  unsigned unit = 0;
  for (std::size_t i = at + 2; i < at + kEscapeSize; ++i) {
    const char c = text[i];
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    unit = unit << 4 | digit;
  }
  return unit;
}

bool isHighSurrogate(unsigned unit) { return unit >= 0xd800 && unit <= 0xdbff; }
bool isLowSurrogate(unsigned unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

}  // namespace

std::string replaceLoneSurrogateEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '\\') {
      // Plain text runs whole: a backup's megabytes hold hardly any escapes.
      const auto run = std::min(text.find('\\', at), text.size());
      out += text.substr(at, run - at);
      at = run;
      continue;
    }
    const auto unit = unicodeEscape(text, at);
    if (!unit) {
      // Any other escape, or a backslash at the end: kept as it is, two characters at
      // once so that an escaped backslash never starts an escape of its own.
      const auto size = std::min<std::size_t>(2, text.size() - at);
      out += text.substr(at, size);
      at += size;
      continue;
    }
    if (isHighSurrogate(*unit)) {
      const auto next = unicodeEscape(text, at + kEscapeSize);
      if (next && isLowSurrogate(*next)) {
        out += text.substr(at, 2 * kEscapeSize);
        at += 2 * kEscapeSize;
        continue;
      }
    }
    out += isHighSurrogate(*unit) || isLowSurrogate(*unit) ? kReplacement
                                                           : text.substr(at, kEscapeSize);
    at += kEscapeSize;
  }
  return out;
}

}  // namespace vendrilo
