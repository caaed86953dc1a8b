#pragma once

#include <string>

namespace vendrilo {

// What a start says when another start of the program already runs on the same data
// folder, whichever backend found it.

// Shown to the user when the running program could not be asked for its window.
inline constexpr const char* kAlreadyRunningMessage =
    "Program jest już uruchomiony. Przełącz się na jego okno.";

// The cause of ending the start; `presented`: whether the running program's window was
// brought to the front.
inline std::string alreadyRunningError(bool presented) {
  return presented ? "already running: its window was brought to the front" : "already running";
}

}  // namespace vendrilo
