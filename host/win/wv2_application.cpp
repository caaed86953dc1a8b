#include "wv2_application.hpp"

#include <utility>

#include "wv2_web_view.hpp"

namespace vendrilo {

Wv2Application::Wv2Application(const AppConfig& config, Wv2Options options,
                               std::unique_ptr<Wv2MessageLoop> loop,
                               ComPtr<ICoreWebView2Environment> environment, std::string dataFolder,
                               std::unique_ptr<Wv2SingleInstance> instance)
    : config_(config),
      options_(std::move(options)),
      loop_(std::move(loop)),
      environment_(std::move(environment)),
      dataFolder_(std::move(dataFolder)),
      instance_(std::move(instance)) {}

Wv2Application::~Wv2Application() {
  windows_.clear();
  environment_.Reset();
}

WebView& Wv2Application::openWindow(const WindowConfig& window,
                                    const std::function<void(WebView&)>& beforeLoad) {
  auto view = std::make_unique<Wv2WebView>(config_, window, options_.mailLauncher, *loop_,
                                           [this] { windowClosed(); });
  view->createEngineView(environment_.Get());  // throws when it cannot
  Wv2WebView& opened = *view;
  windows_.push_back(std::move(view));
  ++openWindows_;
  beforeLoad(opened);
  opened.showAndLoad();
  return opened;
}

void Wv2Application::dispatch(std::function<void()> work) { loop_->post(std::move(work)); }

void Wv2Application::windowClosed() {
  if (--openWindows_ > 0) return;
  // The engine's browser process writes out the page's storage once its last view has
  // gone, and ends; the program ends after it, so a quick restart never reads older data.
  const auto environment5 =
      comQuery<ICoreWebView2Environment5>(environment_.Get(), IID_ICoreWebView2Environment5);
  if (!environment5) return loop_->quit(0);
  EventRegistrationToken token{};
  environment5->add_BrowserProcessExited(
      comHandler<ICoreWebView2BrowserProcessExitedEventHandler>(
          IID_ICoreWebView2BrowserProcessExitedEventHandler,
          [this](ICoreWebView2Environment*, ICoreWebView2BrowserProcessExitedEventArgs*) {
            if (!std::exchange(engineEnded_, true)) {
              loop_->cancelTimeout();
              loop_->quit(0);
            }
            return S_OK;
          })
          .Get(),
      &token);
  loop_->setTimeout(kEngineShutdownTimeoutMs, [this] {
    if (!std::exchange(engineEnded_, true)) loop_->quit(0);
  });
  // The views let go of the engine now; the environment stays until the event has come.
  loop_->post([this] { windows_.clear(); });
}

int Wv2Application::run() {
  if (openWindows_ > 0) loop_->run();
  return 0;
}

}  // namespace vendrilo
