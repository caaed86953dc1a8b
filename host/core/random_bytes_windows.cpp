#include <windows.h>

#include "random_bytes.hpp"
// After windows.h, which it needs.
#include <bcrypt.h>

#include <limits>
#include <system_error>

namespace vendrilo {

void fillRandomBytes(std::span<std::uint8_t> out) {
  auto* next = out.data();
  for (auto left = out.size(); left > 0;) {
    const auto chunk = static_cast<ULONG>(
        left < std::numeric_limits<ULONG>::max() ? left : std::numeric_limits<ULONG>::max());
    const NTSTATUS status =
        ::BCryptGenRandom(nullptr, next, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) {
      throw std::system_error(static_cast<int>(status), std::system_category(), "BCryptGenRandom");
    }
    next += chunk;
    left -= chunk;
  }
}

}  // namespace vendrilo
