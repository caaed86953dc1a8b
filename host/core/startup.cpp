/*
 * Takes the program from registered services to an exit status: configuration, application,
 * service initialisation, windows, event loop. A failure, returned as text or thrown as a
 * std::exception, ends in fail, which writes one line and gives the failure status.
 */
#include "startup.hpp"

#include <exception>
#include <memory>
#include <ostream>
#include <string>

#include "app_config.hpp"
#include "identity.hpp"
#include "platform.hpp"
#include "service.hpp"

namespace vendrilo {

namespace {

int fail(std::ostream& errors, std::string_view what, std::string_view cause) {
  errors << kProductName << ": " << what << ": " << cause << std::endl;
  return kStartFailureStatus;
}

}  // namespace

int runHost(ServiceRegistry& services, Backend& backend, PageFileTable pageFiles,
            std::ostream& errors) {
  auto built = buildAppConfig(services, pageFiles);
  if (auto* failure = std::get_if<std::string>(&built)) {
    return fail(errors, "cannot build the configuration", *failure);
  }
  // Declared outside the try block so that it outlives the application, which may keep a reference
  // to it.
  const AppConfig config = std::move(std::get<AppConfig>(built));

  try {
    std::string error;
    std::unique_ptr<Application> app = backend.createApplication(config, error);
    if (!app) return fail(errors, "cannot run the application", error);
    // However the run ends, the services finish their work while the application exists.
    struct ShutDown {
      ServiceRegistry& services;
      ~ShutDown() { services.shutDownAll(); }
    } shutDown{services};
    // The guard above already exists here, so if one init throws, shutDown still runs for every
    // service, even those not yet initialised.
    services.initAll(*app);
    for (const auto& window : config.windows) {
      app->openWindow(window, [&](WebView& view) { services.attachAll(view); });
    }
    return app->run();
  } catch (const std::exception& error) {
    return fail(errors, "cannot run the application", error.what());
  }
}

}  // namespace vendrilo
