#include "print_commands.hpp"

#include <gtk/gtk.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "wkg_glib_ptr.hpp"
#include "wkg_print.hpp"

namespace vendrilo::harness {

void addPrintCommands(CommandTable& commands) {
  // {"path": "/absolute/file.pdf"}, or no path: the file the dialog suggests
  commands.add("print-to-file", [](const Json& request, const Reply& reply) {
    // GTK names its file printer, and titles its print dialog, in the user's language.
    PrintSettingsMap preset = {{GTK_PRINT_SETTINGS_PRINTER, g_dgettext("gtk30", "Print to File")},
                               {GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf"}};
    if (request.contains("path")) {
      const std::string path = request.at("path").get<std::string>();
      GError* failure = nullptr;
      const GStrPtr uri(g_filename_to_uri(path.c_str(), nullptr, &failure));
      const GErrorPtr error(failure);
      if (!uri) throw std::runtime_error(error ? error->message : "not an absolute path");
      preset.insert_or_assign(GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
    }
    setPrintPreset(std::move(preset));
    reply.ok(Json{{"dialogTitle", g_dgettext("gtk30", "Print")}});
  });
}

}  // namespace vendrilo::harness
