// The Windows program's native services without a web view, for the tests under wine
// (tests/win/native-services.test.js). Each run does one thing and prints what came of
// it as one JSON line:
//   message TEXT         the message dialog; {"closed":true} once it has closed
//   confirm TEXT         the confirmation; {"answer":true|false}
//   pick-and-write NAME  the folder picker through the bridge, then NAME written into
//                        the chosen folder and into its parent, which was not chosen
//   mailto URI           the mail launcher, and what is left on the clipboard
//   read-window TITLE    the controls of the open window titled TITLE
//   hold-window TITLE    the program's claim on its data folder, with a minimised window
//                        of the program's class titled TITLE (once it is ready);
//                        {"restored":true,"foreground":true} once a later start has
//                        brought it to the front, or {"claimed":false}
//   hold-claim TITLE     the same claim with no window of the program's class, while a
//                        message titled TITLE shows; {"held":true} once it has closed
//   escape-closes-ok     whether this system's task dialog lets Escape close a dialog
//                        whose only button is OK; {"closes":true|false}, shown and
//                        closed without input

#include <windows.h>
// After windows.h, which they need first.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app_config.hpp"
#include "bridge_dispatch.hpp"
#include "file_service.hpp"
#include "identity.hpp"
#include "page_files.hpp"
#include "permissions.hpp"
#include "platform.hpp"
#include "windows_api.hpp"
#include "wv2_backend.hpp"
#include "wv2_dialog_service.hpp"
#include "wv2_dialogs.hpp"
#include "wv2_mail_launcher.hpp"
#include "wv2_message_loop.hpp"
#include "wv2_single_instance.hpp"

namespace {

using nlohmann::json;
using vendrilo::windows::narrow;

// Enough of an application for the file service: the loop and a data folder.
class ProbeApplication final : public vendrilo::Application {
 public:
  ProbeApplication(const vendrilo::AppConfig& config, vendrilo::Wv2MessageLoop& loop)
      : config_(config), loop_(loop) {}
  [[nodiscard]] const vendrilo::AppConfig& config() const override { return config_; }
  [[nodiscard]] std::string dataFolder() const override {
    return (std::filesystem::temp_directory_path() / "vendrilo-probe").string();
  }
  vendrilo::WebView& openWindow(const vendrilo::WindowConfig&,
                                const std::function<void(vendrilo::WebView&)>&) override {
    throw std::logic_error("the probe has no windows");
  }
  void dispatch(std::function<void()> work) override { loop_.post(std::move(work)); }
  int run() override { return loop_.run(); }

 private:
  const vendrilo::AppConfig& config_;
  vendrilo::Wv2MessageLoop& loop_;
};

void print(const json& line) { std::cout << line.dump() << std::endl; }

// The open window titled `title` and its controls: class, text and place on the screen,
// so that a test can read what it shows and click where a user would.
json readWindow(const std::wstring& title) {
  HWND window = FindWindowW(nullptr, title.c_str());
  if (!window) return {{"found", false}};
  json controls = json::array();
  EnumChildWindows(
      window,
      [](HWND child, LPARAM into) -> BOOL {
        if (!IsWindowVisible(child)) return TRUE;
        const int length = GetWindowTextLengthW(child);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(child, text.data(), length + 1)));
        std::wstring kind(64, L'\0');
        kind.resize(static_cast<std::size_t>(GetClassNameW(child, kind.data(), 64)));
        RECT place{};
        GetWindowRect(child, &place);
        reinterpret_cast<json*>(into)->push_back(
            {{"class", narrow(kind)},
             {"id", GetDlgCtrlID(child)},
             {"text", narrow(text)},
             {"rect", {place.left, place.top, place.right, place.bottom}}});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&controls));
  return {{"found", true}, {"title", narrow(title)}, {"controls", controls}};
}

// What Escape does in an OK-only task dialog that allows cancelling: the dialog manager
// turns the key into IDCANCEL, which the dialog reports as a click before it ends. Asked
// of the dialog itself, so the answer needs no keyboard and no waiting.
bool escapeClosesOkOnly() {
  struct Outcome {
    bool clicked = false;
  } outcome;
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = L"escape-closes-ok";
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(&outcome);
  config.pfCallback = [](HWND dialog, UINT notification, WPARAM w, LPARAM,
                         LONG_PTR data) -> HRESULT {
    auto& result = *reinterpret_cast<Outcome*>(data);
    if (notification == TDN_CREATED) {
      SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      // Ignored: the dialog is ended by hand.
      if (!result.clicked) PostMessageW(dialog, TDM_CLICK_BUTTON, IDOK, 0);
    } else if (notification == TDN_BUTTON_CLICKED && w == IDCANCEL) {
      result.clicked = true;
    }
    return S_OK;
  };
  int pressed = 0;
  TaskDialogIndirect(&config, &pressed, nullptr, nullptr);
  return outcome.clicked;
}

// The program's claim on its data folder, as the program makes it.
std::unique_ptr<vendrilo::Wv2SingleInstance> claimDataFolder() {
  std::string error;
  bool presented = false;
  return vendrilo::Wv2SingleInstance::claim(
      vendrilo::Wv2Backend::dataFolderOf(vendrilo::kIdentifier, error).wstring(), presented, error);
}

// Holds the program's claim with a minimised window of the program's class until a later
// start brings it forward: restored and in the foreground, whichever message comes last.
int holdWindow(const std::wstring& title, vendrilo::Wv2MessageLoop& loop) {
  const auto instance = claimDataFolder();
  if (!instance) {
    print({{"claimed", false}});
    return 0;
  }
  static vendrilo::Wv2MessageLoop* quit = &loop;
  static bool ready = false;
  constexpr UINT kCheck = WM_APP;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = vendrilo::kWv2WindowClass;
  windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    if (message == WM_ACTIVATE || message == WM_SIZE) PostMessageW(window, kCheck, 0, 0);
    if (message == kCheck && ready && !IsIconic(window) && GetForegroundWindow() == window) {
      ready = false;
      print({{"restored", true}, {"foreground", true}});
      quit->quit();
    }
    return DefWindowProcW(window, message, w, l);
  };
  RegisterClassExW(&windowClass);
  HWND window = CreateWindowExW(0, vendrilo::kWv2WindowClass, L"", WS_OVERLAPPEDWINDOW, 0, 0, 400,
                                300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  ready = true;
  // The title last: a test that finds it knows the window is minimised.
  SetWindowTextW(window, title.c_str());
  const int status = loop.run();
  DestroyWindow(window);
  return status;
}

std::string clipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = narrow(wide);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

std::vector<std::string> arguments() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(narrow(wide[i]));
  LocalFree(wide);
  return args;
}

// A bridge call as the page makes it, with this run's token; the reply as JSON.
void call(vendrilo::BridgeDispatch& bridge, const std::string& token, const std::string& op,
          const json& args, std::function<void(json)> done) {
  const json message = {{"op", op}, {"args", args}, {"token", token}};
  bridge.dispatch(message.dump(), vendrilo::CallSource{"main", std::string(vendrilo::kAppOrigin)},
                  [done = std::move(done)](const vendrilo::BridgeReply& reply) {
                    done(json::parse(reply.toJson()));
                  });
}

}  // namespace

int main() {
  const std::vector<std::string> args = arguments();
  if (args.empty()) return 2;
  const std::string& command = args[0];
  const std::string operand = args.size() > 1 ? args[1] : "";
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  vendrilo::Wv2MessageLoop loop;
  vendrilo::Wv2Dialogs dialogs(nullptr, std::string(vendrilo::kProductName),
                               [&loop](std::function<void()> work) { loop.post(std::move(work)); });

  if (command == "escape-closes-ok") {
    print({{"closes", escapeClosesOkOnly()}});
    return 0;
  }
  if (command == "read-window") {
    print(readWindow(vendrilo::windows::widen(operand).value_or(L"")));
    return 0;
  }
  if (command == "hold-window") {
    return holdWindow(vendrilo::windows::widen(operand).value_or(L""), loop);
  }
  if (command == "hold-claim") {
    const auto instance = claimDataFolder();
    if (!instance) {
      print({{"claimed", false}});
      return 0;
    }
    vendrilo::wv2ShowMessage(nullptr, vendrilo::windows::widen(operand).value_or(L""), "Próba");
    print({{"held", true}});
    return 0;
  }
  if (command == "message") {
    dialogs.message(operand, [&] {
      print({{"closed", true}});
      loop.quit();
    });
  } else if (command == "confirm") {
    dialogs.confirm(operand, [&](bool answer) {
      print({{"answer", answer}});
      loop.quit();
    });
  } else if (command == "mailto") {
    vendrilo::Wv2SystemMailLauncher launcher;
    if (launcher.launch(operand)) {
      print({{"launched", true}});
      return 0;
    }
    vendrilo::wv2MailByHand(nullptr, dialogs, operand, [&] {
      print({{"launched", false}, {"clipboard", clipboardText()}});
      loop.quit();
    });
  } else if (command == "pick-and-write") {
    // Through the bridge as the page calls it, with the real file service.
    vendrilo::AppConfig config =
        vendrilo::makeAppConfig(vendrilo::PageFileTable(vendrilo::embeddedPageFiles()));
    vendrilo::FileService files;
    files.configure(config);
    ProbeApplication app(config, loop);
    files.init(app);
    const std::string token = vendrilo::makeBridgeToken();
    vendrilo::BridgeDispatch bridge(*config.permissions, token, files.writePermission(),
                                    vendrilo::BridgePorts{dialogs, files});
    call(bridge, token, "dialog.pickFolder", {{"title", "Wybierz folder"}}, [&](json picked) {
      if (!picked.value("ok", false) || !picked["value"].is_string()) {
        print({{"picked", picked}});
        return loop.quit();
      }
      const auto path = [](const std::string& text) {
        return std::filesystem::path(vendrilo::windows::widen(text).value_or(L""));
      };
      const std::filesystem::path folder = path(picked["value"].get<std::string>());
      const std::string inside = narrow((folder / path(operand)).wstring());
      const std::string outside = narrow((folder.parent_path() / path(operand)).wstring());
      // "zapis" in base64, as the page sends bytes in a message.
      call(bridge, token, "fs.writeFile", {{"path", inside}, {"bytes", "emFwaXM="}},
           [&, picked, inside, outside](json written) {
             call(bridge, token, "fs.writeFile", {{"path", outside}, {"bytes", "emFwaXM="}},
                  [&, picked, written](json elsewhere) {
                    print({{"picked", picked}, {"written", written}, {"elsewhere", elsewhere}});
                    loop.quit();
                  });
           });
    });
    const int status = loop.run();
    files.shutDown();
    return status;
  } else {
    return 2;
  }
  return loop.run();
}
