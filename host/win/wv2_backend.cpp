#include "wv2_backend.hpp"

#include <shlobj.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app_config.hpp"
#include "single_instance.hpp"
#include "windows_api.hpp"
#include "wv2_application.hpp"
#include "wv2_dialogs.hpp"
#include "wv2_environment_options.hpp"
#include "wv2_loader.hpp"
#include "wv2_mail_launcher.hpp"
#include "wv2_message_loop.hpp"
#include "wv2_single_instance.hpp"

namespace vendrilo {

std::filesystem::path Wv2Backend::dataFolderOf(std::string_view identifier, std::string& error) {
  CoTaskString base;
  const HRESULT found =
      SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, base.out());
  if (FAILED(found)) {
    error = "no local application data folder (" + hresultText(found) + ")";
    return {};
  }
  return std::filesystem::path(base.get()) / windows::widen(identifier).value_or(L"");
}

std::unique_ptr<Application> Wv2Backend::createApplication(const AppConfig& config,
                                                           std::string& error) {
  // WebView2 and the system's dialogs need a single-threaded apartment; it lasts as long
  // as the process.
  const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(apartment)) {
    error = "cannot initialise COM (" + hresultText(apartment) + ")";
    return nullptr;
  }

  // Claimed first, so that a second start brings the running program forward whatever
  // else it would fail on; the folder itself is made only once the runtime is known.
  const std::filesystem::path dataFolder = dataFolderOf(config.identity.identifier, error);
  if (dataFolder.empty()) return nullptr;
  bool presented = false;
  auto instance = Wv2SingleInstance::claim(dataFolder.wstring(), presented, error);
  if (!instance) {
    // When the running program has no window yet, the user learns why nothing opened.
    if (!presented) {
      wv2ShowMessage(nullptr, windows::widen(config.identity.productName).value_or(L""),
                     kAlreadyRunningMessage);
    }
    return nullptr;
  }

  auto loader = std::make_unique<Wv2Loader>();
  if (!loader->load(error)) return nullptr;
  if (loader->runtimeVersion(error).empty()) return nullptr;

  std::error_code failure;
  std::filesystem::create_directories(dataFolder, failure);
  if (failure) {
    error = "cannot create " + windows::narrow(dataFolder.wstring()) + ": " + failure.message();
    return nullptr;
  }

  auto loop = std::make_unique<Wv2MessageLoop>();
  const std::wstring scheme =
      windows::widen(config.origin.substr(0, config.origin.find(':'))).value_or(L"");
  const auto options =
      makeEnvironmentOptions(scheme, windows::widen(config.origin).value_or(L""), L"pl-PL");
  ComPtr<ICoreWebView2Environment> environment;
  HRESULT result = E_PENDING;
  const auto created = comHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [&](HRESULT outcome, ICoreWebView2Environment* made) {
        result = outcome;
        environment = made;
        return S_OK;
      });
  const std::wstring engineFolder = (dataFolder / L"WebView2").wstring();
  const HRESULT started =
      loader->createEnvironment(engineFolder.c_str(), options.Get(), created.Get());
  if (FAILED(started)) result = started;
  if (SUCCEEDED(started)) loop->runUntil([&] { return result != E_PENDING; });
  if (FAILED(result) || !environment) {
    error = "cannot start the WebView2 runtime (" + hresultText(result) + ")";
    return nullptr;
  }

  Wv2Options options_copy = options_;
  if (!options_copy.mailLauncher) {
    options_copy.mailLauncher = std::make_shared<Wv2SystemMailLauncher>();
  }
  return std::make_unique<Wv2Application>(
      config, std::move(options_copy), std::move(loop), std::move(environment),
      windows::narrow(dataFolder.wstring()), std::move(instance));
}

}  // namespace vendrilo
