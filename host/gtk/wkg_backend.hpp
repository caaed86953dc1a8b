#pragma once

#include <memory>

#include "platform.hpp"

namespace vendrilo {

// How the WebKitGTK backend is set up; the product uses the defaults, the test host
// swaps parts.
struct WkgOptions {
  // Where mailto: navigations go; the system's default handler when empty.
  std::shared_ptr<MailLauncher> mailLauncher;
  // Copies the page's console messages to stderr (test build only).
  bool pageConsoleToStderr = false;
};

class WkgBackend final : public Backend {
 public:
  explicit WkgBackend(WkgOptions options = {}) : options_(std::move(options)) {}

  std::unique_ptr<Application> createApplication(const AppConfig& config,
                                                 std::string& error) override;

 private:
  WkgOptions options_;
};

}  // namespace vendrilo
