#pragma once

// The host's view of the window system and the web engine. The portable core talks to
// these interfaces only; one backend (host/gtk/wkg_*) implements them.
//
// Left to the engine itself: printing (the page's print() opens the system print dialog).
// The page-to-host services (dialogs, folder picker, file write) plug in as Services
// (service.hpp) that reach the engine through WebView::nativeHandle.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vendrilo {

struct AppConfig;
struct WindowConfig;

// What WebView::nativeHandle gives, for the WebKitGTK backend:
enum class NativeHandle {
  window,   // GtkWindow*
  webView,  // WebKitWebView* (its WebKitUserContentManager carries scripts and handlers)
};

// Hands mailto: addresses to the system's mail program.
class MailLauncher {
 public:
  virtual ~MailLauncher() = default;
  // False when no handler could be started.
  virtual bool launch(const std::string& uri) = 0;
};

// One window with its web view.
class WebView {
 public:
  virtual ~WebView() = default;

  [[nodiscard]] virtual const WindowConfig& config() const = 0;

  // Adds a script that runs in the top frame of every page this view loads from the app
  // origin, before any of the page's own scripts.
  virtual void addStartScript(const std::string& source) = 0;
  // Runs a script in the page's main frame; its result is dropped.
  virtual void evaluate(const std::string& script) = 0;
  // Closes the window as the user's click on its close button does.
  virtual void requestClose() = 0;
  // What to do with a mailto: address that the mail launcher could not hand on.
  virtual void onMailNotLaunched(std::function<void(const std::string& uri)> fallback) = 0;

  virtual void* nativeHandle(NativeHandle kind) = 0;
};

// The running application: its windows and the main thread's event loop.
class Application {
 public:
  virtual ~Application() = default;

  [[nodiscard]] virtual const AppConfig& config() const = 0;

  // The program's own folder for this user's data, the same from version to version
  // (the web view keeps the page's storage in it).
  [[nodiscard]] virtual std::string dataFolder() const = 0;

  // Creates a window and its web view, hands the view to `beforeLoad` (scripts and
  // handlers go in there), then shows the window and loads its content.
  virtual WebView& openWindow(const WindowConfig& window,
                              const std::function<void(WebView&)>& beforeLoad) = 0;
  // Runs `work` on the main thread soon. Safe to call from any thread.
  virtual void dispatch(std::function<void()> work) = 0;
  // Runs the event loop until the last window has closed; returns the exit status.
  virtual int run() = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the window system and prepares the web engine; on failure nothing and the
  // cause in `error`, before any window or engine process exists.
  virtual std::unique_ptr<Application> createApplication(const AppConfig& config,
                                                         std::string& error) = 0;
};

}  // namespace vendrilo
