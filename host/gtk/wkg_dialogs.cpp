#include "wkg_dialogs.hpp"

#include <utility>

#include "wkg_folder_picker.hpp"

namespace vendrilo {
namespace {

using Answer = std::function<void(gint response)>;

void onResponse(GtkDialog* dialog, gint response, gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  // Once only: destroying the dialog must not answer a second time.
  g_signal_handlers_disconnect_by_data(dialog, data);
  gtk_widget_destroy(GTK_WIDGET(dialog));
  (*answer)(response);
  delete answer;
}

// Shows an information dialog with the given buttons; `answer` gets the response (the
// Escape key and the close button give GTK_RESPONSE_DELETE_EVENT).
bool showInformation(GtkWindow* parent, const std::string& title, const std::string& text,
                     GtkButtonsType buttons, Answer answer) {
  if (parent && !gtk_widget_get_realized(GTK_WIDGET(parent))) parent = nullptr;
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_INFO, buttons, "%s", text.c_str());
  if (!dialog) return false;
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  // GTK 3 no longer draws the message type's icon by itself; the information icon is
  // part of these dialogs, so it is set explicitly.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-information", GTK_ICON_SIZE_DIALOG);
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), icon);
  gtk_widget_show(icon);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  g_signal_connect(dialog, "response", G_CALLBACK(onResponse), new Answer(std::move(answer)));
  gtk_widget_show(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  return true;
}

}  // namespace

WkgDialogs::WkgDialogs(GtkWindow* parent, std::string title)
    : parent_(parent), title_(std::move(title)) {}

void WkgDialogs::message(std::string text, std::function<void()> done) {
  // A message that cannot be shown is not reported: the page has gone on already.
  if (!showInformation(parent_, title_, text, GTK_BUTTONS_OK, [done](gint) { done(); })) done();
}

void WkgDialogs::confirm(std::string text, std::function<void(bool)> done) {
  if (!showInformation(parent_, title_, text, GTK_BUTTONS_OK_CANCEL,
                       [done](gint response) { done(response == GTK_RESPONSE_OK); })) {
    done(false);
  }
}

void WkgDialogs::pickFolder(PickFolderOptions options,
                            std::function<void(std::vector<std::string>)> done) {
  if (options.title.empty()) options.title = title_;
  wkgPickFolder(parent_, options, std::move(done));
}

}  // namespace vendrilo
