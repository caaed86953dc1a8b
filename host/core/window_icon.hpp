#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vendrilo {

inline constexpr int kWindowIconSize = 16;
inline constexpr std::size_t kWindowIconBytes = kWindowIconSize * kWindowIconSize * 4;

// The main window's own icon: 16 x 16 pixels, RGBA, rows from the top, not premultiplied.
std::span<const std::uint8_t, kWindowIconBytes> windowIconRgba();

}  // namespace vendrilo
