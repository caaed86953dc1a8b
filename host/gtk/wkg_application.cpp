#include "wkg_application.hpp"

#include <gtk/gtk.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "wkg_glib_ptr.hpp"
#include "wkg_scheme.hpp"
#include "wkg_web_view.hpp"

namespace vendrilo {

namespace {

// A folder of the user's named after the program's identifier. It must stay the same
// from version to version: the page's web storage lives there.
std::string userFolder(const gchar* base, std::string_view identifier) {
  return takeString(g_build_filename(base, std::string(identifier).c_str(), nullptr));
}

gboolean runDispatched(gpointer work) {
  (*static_cast<std::function<void()>*>(work))();
  return G_SOURCE_REMOVE;
}

void deleteDispatched(gpointer work) { delete static_cast<std::function<void()>*>(work); }

// The engine's network process is a child of ours; /proc names it (cut to 15 characters).
std::vector<pid_t> networkProcesses() {
  std::vector<pid_t> found;
  const GOwned<GDir, g_dir_close> proc(g_dir_open("/proc", 0, nullptr));
  if (!proc) return found;
  while (const char* entry = g_dir_read_name(proc.get())) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry));
    if (pid <= 0) continue;
    gchar* stat = nullptr;
    if (!g_file_get_contents(("/proc/" + std::string(entry) + "/stat").c_str(), &stat, nullptr,
                             nullptr)) {
      continue;
    }
    // "pid (name) state ppid ..."; the name may hold spaces and parentheses.
    const std::string text = takeString(stat);
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > text.size())
      continue;
    const std::string name = text.substr(open + 1, close - open - 1);
    const pid_t parent = static_cast<pid_t>(std::atoi(text.c_str() + close + 4));
    if (parent == getpid() && name.starts_with("WebKitNetwork")) found.push_back(pid);
  }
  return found;
}

bool anyAlive(const std::vector<pid_t>& processes) {
  return std::any_of(processes.begin(), processes.end(), [](pid_t pid) {
    return g_file_test(("/proc/" + std::to_string(pid)).c_str(), G_FILE_TEST_EXISTS);
  });
}

}  // namespace

std::string WkgApplication::dataFolderOf(const AppConfig& config) {
  return userFolder(g_get_user_data_dir(), config.identity.identifier);
}

WkgApplication::WkgApplication(const AppConfig& config, WkgOptions options,
                               std::unique_ptr<WkgSingleInstance> instance)
    : config_(config),
      options_(std::move(options)),
      dataFolder_(dataFolderOf(config)),
      instance_(std::move(instance)) {
  instance_->onPresent([this] { presentWindows(); });
  const std::string cacheFolder = userFolder(g_get_user_cache_dir(), config.identity.identifier);
  dataManager_ = GObjectPtr<WebKitWebsiteDataManager>::adopt(
      webkit_website_data_manager_new("base-data-directory", dataFolder_.c_str(),
                                      "base-cache-directory", cacheFolder.c_str(), nullptr));
  context_ = GObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(dataManager_.get()));
  webkit_web_context_set_sandbox_enabled(context_.get(), TRUE);
  // A small memory cache: without one, the engine fetches every preloaded module a second
  // time when the import graph asks for it. The files come from the executable and never
  // change while it runs, so a cached copy is always current.
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  registerPageScheme(context_.get(), config_);
  // The program speaks Polish whatever the system's language: date fields read and take
  // DD.MM.RRRR, and the page's Intl formats are Polish.
  const gchar* const languages[] = {"pl-PL", "pl", nullptr};
  webkit_web_context_set_preferred_languages(context_.get(), languages);
}

WkgApplication::~WkgApplication() = default;

WebView& WkgApplication::openWindow(const WindowConfig& window,
                                    const std::function<void(WebView&)>& beforeLoad) {
  auto view = std::make_unique<WkgWebView>(config_, window, context_.get(), options_.mailLauncher,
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

void WkgApplication::presentWindows() {
  for (const auto& window : windows_) {
    if (void* handle = window->nativeHandle(NativeHandle::window)) {
      gtk_window_present(GTK_WINDOW(handle));
    }
  }
}

void WkgApplication::windowClosed(WkgWebView& /*window*/) {
  if (--openWindows_ == 0) gtk_main_quit();
}

int WkgApplication::run() {
  if (openWindows_ > 0) gtk_main();
  shutDownEngine();
  return 0;
}

void WkgApplication::shutDownEngine() {
  // Without its last user the network process writes out the page's storage and ends;
  // the program ends after it, so a quick restart never reads older data.
  const std::vector<pid_t> network = networkProcesses();
  windows_.clear();
  context_.reset();
  dataManager_.reset();
  const gint64 deadline = g_get_monotonic_time() + kEngineShutdownTimeoutUs;
  while (anyAlive(network) && g_get_monotonic_time() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(5000);
  }
}

}  // namespace vendrilo
