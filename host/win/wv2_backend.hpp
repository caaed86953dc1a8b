#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform.hpp"

namespace vendrilo {

// How the WebView2 backend is set up; the product uses the defaults.
struct Wv2Options {
  // Where mailto: navigations go; the system's handler for mailto: when empty.
  std::shared_ptr<MailLauncher> mailLauncher;
};

class Wv2Backend final : public Backend {
 public:
  explicit Wv2Backend(Wv2Options options = {}) : options_(std::move(options)) {}

  // The program's folder under the user's local application data, named after its
  // identifier and never after its version: the page's storage lives in it. Not made here.
  static std::filesystem::path dataFolderOf(std::string_view identifier, std::string& error);

  // Ends, before any window exists, when another start of the program runs on the same
  // data folder. Fails, before any window exists, when the loader beside the program or the
  // WebView2 runtime is missing, or the engine's environment cannot be made.
  std::unique_ptr<Application> createApplication(const AppConfig& config,
                                                 std::string& error) override;

 private:
  Wv2Options options_;
};

}  // namespace vendrilo
