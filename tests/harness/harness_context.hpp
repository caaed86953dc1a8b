#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform.hpp"

namespace vendrilo::harness {

// Takes the place of the system's mail program: remembers every address it is given, and
// hands it on to `system` when that is set.
class MailRecorder final : public MailLauncher {
 public:
  bool launch(const std::string& uri) override {
    uris.push_back(uri);
    return !system || system->launch(uri);
  }
  std::vector<std::string> uris;
  std::shared_ptr<MailLauncher> system;
};

// What the test host's commands reach. Filled in as start-up goes on: `app` once the
// application exists, `mainView` once the main window's view exists.
struct HarnessContext {
  std::shared_ptr<MailRecorder> mail = std::make_shared<MailRecorder>();
  Application* app = nullptr;
  WebView* mainView = nullptr;
};

}  // namespace vendrilo::harness
