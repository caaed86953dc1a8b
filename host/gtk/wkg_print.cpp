#include "wkg_print.hpp"

#include <gtk/gtk.h>

#include <string>
#include <utility>

#include "wkg_glib_ptr.hpp"

namespace vendrilo {

namespace {

// Process-wide, on the main thread: a print job may outlive the window that started it.
struct PrintMemory {
  PrintSettingsMap preset;
  PrintSettingsMap lastUsed;
  GObjectPtr<GtkPageSetup> lastPageSetup;
  // Named by the page for the next print alone.
  std::string nextFileName;
};

PrintMemory& memory() {
  static PrintMemory instance;
  return instance;
}

void collectSetting(const gchar* key, const gchar* value, gpointer map) {
  static_cast<PrintSettingsMap*>(map)->insert_or_assign(key, value);
}

PrintSettingsMap toMap(GtkPrintSettings* settings) {
  PrintSettingsMap map;
  gtk_print_settings_foreach(settings, collectSetting, &map);
  return map;
}

GObjectPtr<GtkPrintSettings> toGtkSettings(const PrintSettingsMap& map) {
  auto settings = GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_new());
  for (const auto& [key, value] : map) {
    gtk_print_settings_set(settings.get(), key.c_str(), value.c_str());
  }
  return settings;
}

// Emitted once the job has been handed on; a cancelled dialog never gets here, so the
// remembered choices stay those of the last real print.
void rememberChoices(WebKitPrintOperation* operation, gpointer) {
  PrintMemory& remembered = memory();
  if (GtkPrintSettings* used = webkit_print_operation_get_print_settings(operation)) {
    remembered.lastUsed = toMap(used);
  }
  if (GtkPageSetup* setup = webkit_print_operation_get_page_setup(operation)) {
    remembered.lastPageSetup = GObjectPtr<GtkPageSetup>::adopt(gtk_page_setup_copy(setup));
  }
}

// The user's documents folder as a file: URI, their home folder where none is set up.
std::string documentsFolderUri() {
  const gchar* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  const GStrPtr uri(g_filename_to_uri(documents ? documents : g_get_home_dir(), nullptr, nullptr));
  return uri ? std::string(uri.get()) : std::string();
}

bool fileIsAt(const std::string& uri) {
  const GStrPtr path(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
  return path && g_file_test(path.get(), G_FILE_TEST_EXISTS);
}

gboolean presetAndShowDialog(WebKitWebView*, WebKitPrintOperation* operation, gpointer) {
  PrintMemory& remembered = memory();
  const PrintFileSuggestion file{std::exchange(remembered.nextFileName, {}), documentsFolderUri(),
                                 fileIsAt};
  const PrintSettingsMap start = nextPrintSettings(remembered.lastUsed, remembered.preset, file);
  if (!start.empty()) {
    webkit_print_operation_set_print_settings(operation, toGtkSettings(start).get());
  }
  if (remembered.lastPageSetup) {
    webkit_print_operation_set_page_setup(operation, remembered.lastPageSetup.get());
  }
  g_signal_connect(operation, "finished", G_CALLBACK(rememberChoices), nullptr);
  // Left to WebKit's own dialog on purpose: it prints the frame that asked, whereas
  // webkit_print_operation_run_dialog() and _print() always print the whole page.
  return FALSE;
}

}  // namespace

void connectPrinting(WebKitWebView* view) {
  g_signal_connect(view, "print", G_CALLBACK(presetAndShowDialog), nullptr);
}

void setPrintPreset(PrintSettingsMap preset) { memory().preset = std::move(preset); }

Printing& printing() {
  class WkgPrinting final : public Printing {
   public:
    void nameNextPrint(std::string fileName) override {
      memory().nextFileName = std::move(fileName);
    }
  };
  static WkgPrinting instance;
  return instance;
}

}  // namespace vendrilo
