#include "wkg_mail_launcher.hpp"

#include <gio/gio.h>

#include <iostream>

#include "identity.hpp"

namespace vendrilo {

bool WkgSystemMailLauncher::launch(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return true;
  std::cerr << kProductName << ": no mail program for " << uri << ": " << error->message << '\n';
  g_error_free(error);
  return false;
}

}  // namespace vendrilo
