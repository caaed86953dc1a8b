#include "app_config.hpp"

#include <exception>
#include <optional>

#include "big_stack_thread.hpp"
#include "identity.hpp"
#include "service.hpp"

namespace vendrilo {

AppConfig makeAppConfig(PageFileTable pageFiles) {
  AppConfig config;
  config.identity = {kProductName, kVersion, kIdentifier};
  config.origin = std::string(kAppOrigin);
  config.windows.push_back(WindowConfig{
      .label = "main",
      .title = std::string(kProductName),
      .width = 800,
      .height = 600,
      .resizable = true,
      .contentPath = "/index.html",
  });
  config.pageFiles = pageFiles;
  return config;
}

std::variant<AppConfig, std::string> buildAppConfig(ServiceRegistry& services,
                                                    PageFileTable pageFiles) {
  std::optional<AppConfig> built;
  std::string failure;
  const std::string threadError = runOnThreadWithStack(kConfigThreadStackBytes, [&] {
    try {
      AppConfig config = makeAppConfig(pageFiles);
      services.configureAll(config);
      built = std::move(config);
    } catch (const std::exception& error) {
      failure = error.what();
    } catch (...) {
      failure = "unknown error";
    }
  });
  if (!threadError.empty()) return "cannot start the configuration thread: " + threadError;
  if (!built) return failure;
  return std::move(*built);
}

}  // namespace vendrilo
