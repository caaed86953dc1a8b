#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "page_files.hpp"

namespace vendrilo {

class PermissionSet;  // what the page may call through the bridge; filled in by the services
class ServiceRegistry;

struct Identity {
  std::string_view productName;
  std::string_view version;
  std::string_view identifier;
};

struct WindowConfig {
  std::string label;
  std::string title;
  int width = 0;  // initial inner size in logical pixels
  int height = 0;
  bool resizable = true;
  std::string contentPath;  // page file shown at start, at the app origin
};

// Everything the host is configured with. It is built into the program: there is no
// settings file, command line or environment variable.
struct AppConfig {
  Identity identity;
  std::string origin;  // the page's origin, "scheme://host"
  std::vector<WindowConfig> windows;
  PageFileTable pageFiles;
  std::shared_ptr<const PermissionSet> permissions;

  // The address a window's content is loaded from.
  [[nodiscard]] std::string urlOf(const WindowConfig& window) const {
    return origin + window.contentPath;
  }
};

// The program's own configuration: its identity and the one window `main`.
AppConfig makeAppConfig(PageFileTable pageFiles);

// Builds the configuration on a thread of its own with an 8 MiB stack and waits for it;
// every registered service adds its part there. The configuration, or why it could not
// be built.
std::variant<AppConfig, std::string> buildAppConfig(ServiceRegistry& services,
                                                    PageFileTable pageFiles);

}  // namespace vendrilo
