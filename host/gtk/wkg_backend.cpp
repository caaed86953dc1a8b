#include "wkg_backend.hpp"

#include <gtk/gtk.h>

#include <string>

#include "app_config.hpp"
#include "identity.hpp"
#include "single_instance.hpp"
#include "wkg_application.hpp"
#include "wkg_mail_launcher.hpp"
#include "wkg_single_instance.hpp"

namespace vendrilo {

namespace {

// When the running program could not be asked for its window, the user learns why
// nothing opened.
void tellAlreadyRunning() {
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                             GTK_BUTTONS_OK, "%s", kAlreadyRunningMessage);
  gtk_window_set_title(GTK_WINDOW(dialog), std::string(kProductName).c_str());
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace

std::unique_ptr<Application> WkgBackend::createApplication(const AppConfig& config,
                                                           std::string& error) {
  // The identifier names the program towards the system: WM_CLASS, the Wayland app id
  // and so the desktop entry and icon that belong to the window.
  const std::string identifier(config.identity.identifier);
  g_set_prgname(identifier.c_str());
  g_set_application_name(std::string(config.identity.productName).c_str());
  // No arguments: the program takes nothing from its command line. This fails without a
  // display, before any web engine process has been started.
  if (!gtk_init_check(nullptr, nullptr)) {
    error = "cannot open the display";
    return nullptr;
  }
  gdk_set_program_class(identifier.c_str());

  bool presented = false;
  auto instance = WkgSingleInstance::claim(WkgApplication::dataFolderOf(config), presented, error);
  if (!instance) {
    if (!presented) tellAlreadyRunning();
    return nullptr;
  }

  WkgOptions options = options_;
  if (!options.mailLauncher) options.mailLauncher = std::make_shared<WkgSystemMailLauncher>();
  return std::make_unique<WkgApplication>(config, std::move(options), std::move(instance));
}

}  // namespace vendrilo
