#pragma once

#include "command_table.hpp"

namespace vendrilo::harness {

// print-to-file: the print dialogs that follow start on the virtual "Print to File"
// printer, writing a PDF to the given path (or, without one, to the file the dialog
// suggests), so a test only has to confirm the dialog.
// Answers {"dialogTitle"}: the title the print dialog will carry.
void addPrintCommands(CommandTable& commands);

}  // namespace vendrilo::harness
