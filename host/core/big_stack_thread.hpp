#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vendrilo {

inline constexpr std::size_t kConfigThreadStackBytes = std::size_t{8} * 1024 * 1024;

// Runs `work` on a new thread with a stack of `stackBytes` and waits for it to end.
// Returns an empty text, or why the thread could not be started (then `work` has not
// run). An exception that escapes `work` is the caller's to catch inside `work`.
std::string runOnThreadWithStack(std::size_t stackBytes, std::function<void()> work);

}  // namespace vendrilo
