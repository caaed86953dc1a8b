#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vendrilo {

// Decodes standard base64 (RFC 4648, "+/" alphabet, "=" padding required when the
// length is not a multiple of four). Anything else, whitespace included, is refused.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

// Standard base64 of the bytes, padded.
std::string encodeBase64(std::span<const std::uint8_t> bytes);

}  // namespace vendrilo
