#include "print_commands.hpp"

#include <gtk/gtk.h>

#include <stdexcept>
#include <string>

#include "wkg_print.hpp"

namespace vendrilo::harness {

void addPrintCommands(CommandTable& commands) {
  // {"path": "/absolute/file.pdf"}
  commands.add("print-to-file", [](const Json& request, const Reply& reply) {
    const std::string path = request.at("path").get<std::string>();
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    if (!uri) {
      const std::string why = error ? error->message : "not an absolute path";
      if (error) g_error_free(error);
      throw std::runtime_error(why);
    }
    // GTK names its file printer, and titles its print dialog, in the user's language.
    setPrintPreset({{GTK_PRINT_SETTINGS_PRINTER, g_dgettext("gtk30", "Print to File")},
                    {GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf"},
                    {GTK_PRINT_SETTINGS_OUTPUT_URI, uri}});
    g_free(uri);
    reply.ok(Json{{"dialogTitle", g_dgettext("gtk30", "Print")}});
  });
}

}  // namespace vendrilo::harness
