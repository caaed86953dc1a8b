#pragma once

#include <webkit2/webkit2.h>

#include "bridge_ports.hpp"
#include "print_settings.hpp"

namespace vendrilo {

// Lets a print request of the page, or of one of its frames, open the system print
// dialog for that frame's document alone, modal to the view's window. The dialog starts
// from the choices of the last print of this run.
void connectPrinting(WebKitWebView* view);

// Settings every print dialog of this process starts from, over the user's last choices.
// The program sets none; the test host prints into a PDF file this way. Main thread only.
void setPrintPreset(PrintSettingsMap preset);

// The bridge's way to name the next print: its dialog suggests that name for a print to a
// file, in the folder printed to last or the user's documents folder, and never the name
// of a file that is there. Main thread only.
Printing& printing();

}  // namespace vendrilo
