#include "wkg_mail_launcher.hpp"

#include <gio/gio.h>

#include <iostream>

#include "identity.hpp"
#include "wkg_glib_ptr.hpp"

namespace vendrilo {

bool WkgSystemMailLauncher::launch(const std::string& uri) {
  GError* failure = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &failure)) return true;
  const GErrorPtr error(failure);
  std::cerr << kProductName << ": no mail program for " << uri << ": " << error->message << '\n';
  return false;
}

}  // namespace vendrilo
