#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "bridge_ports.hpp"

namespace vendrilo {

// Opens the system's folder chooser (the desktop portal where there is one, GTK's own
// dialog otherwise), modal to `parent`, in the options' starting folder when it exists,
// at its default place otherwise. `done` gets the
// chosen local folders, or none when the user cancels.
void wkgPickFolder(GtkWindow* parent, const PickFolderOptions& options,
                   std::function<void(std::vector<std::string>)> done);

}  // namespace vendrilo
