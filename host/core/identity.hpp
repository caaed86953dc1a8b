#pragma once

#include <string_view>

namespace vendrilo {

// The program's identity, compiled in. The version is the project's (CMakeLists.txt), which
// the package and package.json carry as well.
inline constexpr std::string_view kProductName = "vendrilo-serwis";
inline constexpr std::string_view kVersion = VENDRILO_VERSION;
inline constexpr std::string_view kIdentifier = "plselvork.vendrilo";

// The page's origin. Web storage belongs to it, so it must never change from one
// version to the next: the records would no longer be found.
inline constexpr std::string_view kAppScheme = "vendrilo";
inline constexpr std::string_view kAppHost = "app";
inline constexpr std::string_view kAppOrigin = "vendrilo://app";

// Exit status of a program that could not start.
inline constexpr int kStartFailureStatus = 101;

}  // namespace vendrilo
