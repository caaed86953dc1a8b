#include "startup.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <climits>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_config.hpp"
#include "big_stack_thread.hpp"
#include "identity.hpp"
#include "platform.hpp"
#include "service.hpp"
#include "test_system.hpp"

namespace vendrilo {
namespace {

using test_system::currentStackSize;

using Log = std::vector<std::string>;

class RecordingService final : public Service {
 public:
  RecordingService(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  [[nodiscard]] std::string_view name() const override { return name_; }
  void configure(AppConfig&) override {
    log_.push_back(name_ + ".configure");
    stackSize = currentStackSize();
    thread = pthread_self();
    if (failConfigure) throw std::runtime_error(name_ + " is broken");
  }
  void init(Application&) override { log_.push_back(name_ + ".init"); }
  void attach(WebView& view) override { log_.push_back(name_ + ".attach " + view.config().label); }
  void shutDown() override { log_.push_back(name_ + ".shutDown"); }

  std::size_t stackSize = 0;
  pthread_t thread{};
  bool failConfigure = false;

 private:
  std::string name_;
  Log& log_;
};

class FakeWebView final : public WebView {
 public:
  explicit FakeWebView(WindowConfig window) : window_(std::move(window)) {}
  [[nodiscard]] const WindowConfig& config() const override { return window_; }
  void addStartScript(const std::string&) override {}
  void evaluate(const std::string&) override {}
  void requestClose() override {}
  void onMailNotLaunched(std::function<void(const std::string&)>) override {}
  void* nativeHandle(NativeHandle) override { return nullptr; }

 private:
  WindowConfig window_;
};

class FakeApplication final : public Application {
 public:
  FakeApplication(const AppConfig& config, Log& log) : config_(config), log_(log) {}
  ~FakeApplication() override { log_.push_back("destroy application"); }
  [[nodiscard]] const AppConfig& config() const override { return config_; }
  [[nodiscard]] std::string dataFolder() const override { return "/nonexistent"; }
  WebView& openWindow(const WindowConfig& window,
                      const std::function<void(WebView&)>& beforeLoad) override {
    views_.push_back(std::make_unique<FakeWebView>(window));
    log_.push_back("create window " + window.label);
    beforeLoad(*views_.back());
    log_.push_back("load " + config_.urlOf(window));
    return *views_.back();
  }
  void dispatch(std::function<void()> work) override { work(); }
  int run() override {
    log_.push_back("run");
    return 0;
  }

 private:
  const AppConfig& config_;
  Log& log_;
  std::vector<std::unique_ptr<FakeWebView>> views_;
};

class FakeBackend final : public Backend {
 public:
  explicit FakeBackend(Log& log) : log_(log) {}
  std::unique_ptr<Application> createApplication(const AppConfig& config,
                                                 std::string& error) override {
    log_.push_back("create application");
    if (!failure.empty()) {
      error = failure;
      return nullptr;
    }
    return std::make_unique<FakeApplication>(config, log_);
  }
  std::string failure;

 private:
  Log& log_;
};

TEST(AppConfig, HoldsTheIdentityAndTheOneMainWindow) {
  const AppConfig config = makeAppConfig(PageFileTable(embeddedPageFiles()));
  EXPECT_EQ(config.identity.productName, "vendrilo-serwis");
  EXPECT_EQ(config.identity.version, "0.1.0");
  EXPECT_EQ(config.identity.identifier, "plselvork.vendrilo");
  EXPECT_EQ(config.origin, "vendrilo://app");
  ASSERT_EQ(config.windows.size(), 1u);
  const WindowConfig& main = config.windows.front();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.title, "vendrilo-serwis");
  EXPECT_EQ(main.width, 800);
  EXPECT_EQ(main.height, 600);
  EXPECT_TRUE(main.resizable);
  EXPECT_EQ(config.urlOf(main), "vendrilo://app/index.html");
  EXPECT_NE(config.pageFiles.find(main.contentPath), nullptr);
}

TEST(BigStackThread, RunsTheWorkOnAnotherThreadWithTheStackAsked) {
  const pthread_t caller = pthread_self();
  bool ran = false;
  std::size_t stack = 0;
  const std::string error = runOnThreadWithStack(kConfigThreadStackBytes, [&] {
    ran = !pthread_equal(pthread_self(), caller);
    stack = currentStackSize();
  });
  EXPECT_EQ(error, "");
  EXPECT_TRUE(ran);
  EXPECT_GE(stack, std::size_t{8} * 1024 * 1024);
}

TEST(BigStackThread, ReportsAThreadThatCannotStart) {
  // More than any system can give, and, where the system has a least stack size, less.
  std::vector<std::size_t> stacks{std::numeric_limits<std::size_t>::max() / 2};
#ifdef PTHREAD_STACK_MIN
  stacks.push_back(1);
#endif
  for (const auto stack : stacks) {
    bool ran = false;
    const std::string error = runOnThreadWithStack(stack, [&] { ran = true; });
    EXPECT_NE(error, "") << stack;
    EXPECT_FALSE(ran) << stack;
  }
}

TEST(BuildAppConfig, LetsEveryServiceAddItsPartOnTheConfigurationThread) {
  Log log;
  ServiceRegistry services;
  auto file = std::make_unique<RecordingService>("file", log);
  auto dialog = std::make_unique<RecordingService>("dialog", log);
  RecordingService& fileRef = *file;
  services.add(std::move(file));
  services.add(std::move(dialog));

  auto built = buildAppConfig(services, PageFileTable(embeddedPageFiles()));
  ASSERT_TRUE(std::holds_alternative<AppConfig>(built));
  EXPECT_EQ(log, (Log{"file.configure", "dialog.configure"}));
  EXPECT_FALSE(pthread_equal(fileRef.thread, pthread_self()));
  EXPECT_GE(fileRef.stackSize, kConfigThreadStackBytes);
}

TEST(RunHost, StartsInOrderAndShutsTheServicesDownBeforeTheApplication) {
  Log log;
  ServiceRegistry services;
  services.add(std::make_unique<RecordingService>("file", log));
  services.add(std::make_unique<RecordingService>("dialog", log));
  FakeBackend backend(log);
  std::ostringstream errors;

  EXPECT_EQ(runHost(services, backend, PageFileTable(embeddedPageFiles()), errors), 0);
  EXPECT_EQ(log, (Log{"file.configure", "dialog.configure", "create application", "file.init",
                      "dialog.init", "create window main", "file.attach main", "dialog.attach main",
                      "load vendrilo://app/index.html", "run", "dialog.shutDown", "file.shutDown",
                      "destroy application"}));
  EXPECT_EQ(errors.str(), "");
}

TEST(RunHost, EndsWith101AndOneLineWhenTheConfigurationFails) {
  Log log;
  ServiceRegistry services;
  auto broken = std::make_unique<RecordingService>("file", log);
  broken->failConfigure = true;
  services.add(std::move(broken));
  FakeBackend backend(log);
  std::ostringstream errors;

  EXPECT_EQ(runHost(services, backend, PageFileTable(embeddedPageFiles()), errors), 101);
  EXPECT_EQ(errors.str(), "vendrilo-serwis: cannot build the configuration: file is broken\n");
  EXPECT_EQ(log, (Log{"file.configure"}));  // no application, no window
}

TEST(RunHost, EndsWith101AndOneLineWhenTheApplicationCannotStart) {
  Log log;
  ServiceRegistry services;
  services.add(std::make_unique<RecordingService>("file", log));
  FakeBackend backend(log);
  backend.failure = "cannot open the display";
  std::ostringstream errors;

  EXPECT_EQ(runHost(services, backend, PageFileTable(embeddedPageFiles()), errors), 101);
  EXPECT_EQ(errors.str(), "vendrilo-serwis: cannot run the application: cannot open the display\n");
  EXPECT_EQ(log, (Log{"file.configure", "create application"}));
}

}  // namespace
}  // namespace vendrilo
