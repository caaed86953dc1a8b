#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vendrilo {

// Decompresses a whole brotli stream whose decompressed size is known. Nothing when
// the stream is damaged or does not decompress to exactly `originalSize` bytes.
std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> compressed,
                                                          std::size_t originalSize);

}  // namespace vendrilo
