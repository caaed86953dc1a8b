#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vendrilo {

// A print dialog's settings as text keys and values, the keys named as the window
// system's print settings name them ("printer", "n-copies", "output-uri", ...).
using PrintSettingsMap = std::map<std::string, std::string, std::less<>>;

// A name the page suggests for a printed document, made into a file name without a folder
// or an extension that every system takes as it is: no separators, no control or
// invisible characters, no ".." or leading dot, none of the names Windows reserves for
// devices, runs of blanks as one "_", at most kMaxPrintFileNameBytes bytes of UTF-8.
// "Dokument" when nothing is left of it.
std::string safePrintFileName(std::string_view suggested);
inline constexpr std::size_t kMaxPrintFileNameBytes = 150;

// What a print to a file is to suggest for the next document.
struct PrintFileSuggestion {
  // From safePrintFileName; empty when the page named no document.
  std::string baseName;
  // The folder for the first print to a file of the run, as a file: URI without a
  // trailing slash (the user's documents folder).
  std::string defaultFolderUri;
  // Whether a file is already at this file: URI; the suggestion then takes a number.
  std::function<bool(const std::string& uri)> taken;
};

// What the next print dialog of this run starts from: the user's last choices (printer,
// paper, colour, ...) less those that belong to one document alone (copies, which pages,
// the file printed to), with the document's own file suggested in the folder printed to
// last (or the default folder), and `preset` on top.
PrintSettingsMap nextPrintSettings(const PrintSettingsMap& lastUsed, const PrintSettingsMap& preset,
                                   const PrintFileSuggestion& file = {});

}  // namespace vendrilo
