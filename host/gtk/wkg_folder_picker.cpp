#include "wkg_folder_picker.hpp"

#include <memory>
#include <utility>

#include "wkg_glib_ptr.hpp"

namespace vendrilo {
namespace {

using Done = std::function<void(std::vector<std::string>)>;

void freeFileList(GSList* files) { g_slist_free_full(files, g_object_unref); }

std::vector<std::string> chosenFolders(GtkFileChooser* chooser) {
  std::vector<std::string> folders;
  const auto files = GOwned<GSList, freeFileList>(gtk_file_chooser_get_files(chooser));
  for (GSList* item = files.get(); item; item = item->next) {
    // Only places with a local path can be written to.
    if (const GStrPtr path{g_file_get_path(G_FILE(item->data))}) folders.emplace_back(path.get());
  }
  return folders;
}

void onResponse(GtkNativeDialog* picker, gint response, gpointer data) {
  const std::unique_ptr<Done> done(static_cast<Done*>(data));
  // The reference the picker was made with, given back once it has answered.
  const auto owned = GObjectPtr<GtkNativeDialog>::adopt(picker);
  g_signal_handlers_disconnect_by_data(picker, data);
  std::vector<std::string> folders;
  if (response == GTK_RESPONSE_ACCEPT) folders = chosenFolders(GTK_FILE_CHOOSER(picker));
  gtk_native_dialog_destroy(picker);
  (*done)(std::move(folders));
}

}  // namespace

void wkgPickFolder(GtkWindow* parent, const PickFolderOptions& options, Done done) {
  if (parent && !gtk_widget_get_realized(GTK_WIDGET(parent))) parent = nullptr;
  GtkFileChooserNative* picker = gtk_file_chooser_native_new(
      options.title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  if (!picker) return done({});
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(picker);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  // The remembered folder, so confirming it again is one click; a folder that is gone
  // leaves the chooser at its own default place.
  if (!options.startFolder.empty() &&
      g_file_test(options.startFolder.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, options.startFolder.c_str());
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(picker), TRUE);
  g_signal_connect(picker, "response", G_CALLBACK(onResponse), new Done(std::move(done)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(picker));
}

}  // namespace vendrilo
