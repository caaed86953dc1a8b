/*
 * Passes each start-up step to the registered services in registration order, and the shutdown
 * step in reverse.
 */
#include "service.hpp"

namespace vendrilo {

void ServiceRegistry::configureAll(AppConfig& config) {
  for (auto& service : services_) service->configure(config);
}

void ServiceRegistry::initAll(Application& app) {
  for (auto& service : services_) service->init(app);
}

void ServiceRegistry::attachAll(WebView& view) {
  for (auto& service : services_) service->attach(view);
}

void ServiceRegistry::shutDownAll() {
  // Services added as A, B, C stop as C, B, A, so each can still use those registered before it.
  for (auto it = services_.rbegin(); it != services_.rend(); ++it) (*it)->shutDown();
}

std::vector<std::string_view> ServiceRegistry::names() const {
  std::vector<std::string_view> result;
  for (const auto& service : services_) result.push_back(service->name());
  return result;
}

}  // namespace vendrilo
