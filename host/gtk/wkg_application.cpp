#include "wkg_application.hpp"

#include <gtk/gtk.h>

#include <algorithm>

#include "wkg_scheme.hpp"
#include "wkg_web_view.hpp"

namespace vendrilo {

namespace {

// A folder of the user's named after the program's identifier. It must stay the same
// from version to version: the page's web storage lives there.
std::string userFolder(const gchar* base, std::string_view identifier) {
  gchar* path = g_build_filename(base, std::string(identifier).c_str(), nullptr);
  std::string result(path);
  g_free(path);
  return result;
}

gboolean runDispatched(gpointer work) {
  (*static_cast<std::function<void()>*>(work))();
  return G_SOURCE_REMOVE;
}

void deleteDispatched(gpointer work) { delete static_cast<std::function<void()>*>(work); }

}  // namespace

WkgApplication::WkgApplication(const AppConfig& config, WkgOptions options)
    : config_(config), options_(std::move(options)) {
  const std::string dataFolder = userFolder(g_get_user_data_dir(), config.identity.identifier);
  const std::string cacheFolder = userFolder(g_get_user_cache_dir(), config.identity.identifier);
  dataManager_ =
      webkit_website_data_manager_new("base-data-directory", dataFolder.c_str(),
                                      "base-cache-directory", cacheFolder.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(dataManager_);
  webkit_web_context_set_sandbox_enabled(context_, TRUE);
  // One local page: nothing to gain from a memory cache of resources.
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  registerPageScheme(context_, config_);
}

WkgApplication::~WkgApplication() {
  windows_.clear();
  g_clear_object(&context_);
  g_clear_object(&dataManager_);
}

WebView& WkgApplication::openWindow(const WindowConfig& window,
                                    const std::function<void(WebView&)>& beforeLoad) {
  auto view = std::make_unique<WkgWebView>(config_, window, context_, options_.mailLauncher,
                                           options_.pageConsoleToStderr,
                                           [this](WkgWebView& closed) { windowClosed(closed); });
  WkgWebView& opened = *view;
  windows_.push_back(std::move(view));
  ++openWindows_;
  beforeLoad(opened);
  opened.showAndLoad();
  return opened;
}

void WkgApplication::dispatch(std::function<void()> work) {
  // g_idle_add is safe from any thread and runs on the main loop.
  g_idle_add_full(G_PRIORITY_DEFAULT, runDispatched, new std::function<void()>(std::move(work)),
                  deleteDispatched);
}

void WkgApplication::windowClosed(WkgWebView& /*window*/) {
  if (--openWindows_ == 0) gtk_main_quit();
}

int WkgApplication::run() {
  if (openWindows_ > 0) gtk_main();
  return 0;
}

}  // namespace vendrilo
