#pragma once

#include <deque>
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
// application exists, `mainView` once the main window's view exists. `draws` holds the
// wall-clock times (ms since 1970) of the main window's recent draws, the newest last:
// drawn without the GPU, the engine may answer a page's frame callback only frames
// later, so a benchmark learns when its result reached the screen from the window.
struct HarnessContext {
  static constexpr std::size_t kDrawsKept = 4096;
  std::shared_ptr<MailRecorder> mail = std::make_shared<MailRecorder>();
  Application* app = nullptr;
  WebView* mainView = nullptr;
  std::deque<double> draws;
};

}  // namespace vendrilo::harness
