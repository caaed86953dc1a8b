#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace vendrilo {

struct AppConfig;
class Application;
class WebView;

// A host service (the file service, the dialog service, the test harness): it takes part
// in start-up at three points, always in the order the services were registered.
class Service {
 public:
  virtual ~Service() = default;

  [[nodiscard]] virtual std::string_view name() const = 0;

  // On the configuration thread: adds what the service brings to the configuration.
  virtual void configure(AppConfig& /*config*/) {}
  // On the main thread, once the application exists and before any window opens.
  virtual void init(Application& /*app*/) {}
  // For every web view, after it is created and before it loads its content: the place
  // to install page scripts and message handlers.
  virtual void attach(WebView& /*view*/) {}
  // On the main thread, once the event loop has ended and before the application is
  // destroyed: the place to finish work that answers through the application.
  virtual void shutDown() {}
};

class ServiceRegistry {
 public:
  void add(std::unique_ptr<Service> service) { services_.push_back(std::move(service)); }

  void configureAll(AppConfig& config);
  void initAll(Application& app);
  void attachAll(WebView& view);
  // In the reverse order of registration.
  void shutDownAll();

  [[nodiscard]] std::vector<std::string_view> names() const;

 private:
  std::vector<std::unique_ptr<Service>> services_;
};

}  // namespace vendrilo
