#pragma once

#include <functional>
#include <map>
#include <string>

namespace vendrilo {

// A print dialog's settings as text keys and values, the keys named as the window
// system's print settings name them ("printer", "n-copies", "output-uri", ...).
using PrintSettingsMap = std::map<std::string, std::string, std::less<>>;

// What the next print dialog of this run starts from: the user's last choices (printer,
// paper, colour, ...) less those that belong to one document alone (copies, which pages),
// with `preset` on top.
PrintSettingsMap nextPrintSettings(const PrintSettingsMap& lastUsed,
                                   const PrintSettingsMap& preset);

}  // namespace vendrilo
