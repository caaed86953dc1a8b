#include "brotli_decode.hpp"

#include <brotli/decode.h>

namespace vendrilo {

std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> compressed,
                                                          std::size_t originalSize) {
  // One spare byte tells a stream that is longer than announced from one that fits.
  std::vector<std::uint8_t> out(originalSize + 1);
  std::size_t decodedSize = out.size();
  if (BrotliDecoderDecompress(compressed.size(), compressed.data(), &decodedSize, out.data()) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      decodedSize != originalSize) {
    return std::nullopt;
  }
  out.resize(originalSize);
  return out;
}

}  // namespace vendrilo
