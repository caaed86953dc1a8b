// The base64 decoder on any text: it never crashes, it accepts only what an encoder
// could have written, and bytes come back from their encoding unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base64.hpp"
#include "require.hpp"

namespace {

std::string encode(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (n > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) group |= bytes[i + 2];
    for (std::size_t j = 0; j < 4; ++j) {
      text += j <= n ? kAlphabet[(group >> (18 - 6 * j)) & 0x3f] : '=';
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto back = vendrilo::decodeBase64(encode(bytes));
  require(back && *back == bytes, "bytes come back from their encoding");

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto decoded = vendrilo::decodeBase64(text)) {
    // Only the unused low bits of the last character may differ from the encoding.
    const auto again = encode(*decoded);
    require(again.size() == text.size(), "decoded length fits the text");
    const auto last = text.find_last_not_of('=');
    require(last == std::string_view::npos || text.substr(0, last) == again.substr(0, last),
            "accepted text is what the encoder writes");
    require(text.substr(last + 1) == std::string_view(again).substr(last + 1),
            "padding is what the encoder writes");
    require(vendrilo::decodeBase64(again) == decoded, "re-encoded text decodes the same");
  }
  return 0;
}
