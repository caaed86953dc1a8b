#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vendrilo {

// Fills `out` from the system's cryptographic random source (getrandom on Linux,
// BCryptGenRandom on Windows). Throws std::system_error when the system cannot.
void fillRandomBytes(std::span<std::uint8_t> out);

// `count` bytes from fillRandomBytes as lower-case hex.
inline std::string randomHex(std::size_t count) {
  std::vector<std::uint8_t> random(count);
  fillRandomBytes(random);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (const auto byte : random) {
    text += kHex[byte >> 4];
    text += kHex[byte & 0xf];
  }
  return text;
}

}  // namespace vendrilo
