// One message from the page through the bridge's parsing and dispatch, with services
// that answer at once. Every message is answered exactly once with valid JSON, and no
// service runs for a message without this run's token.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "bridge_dispatch.hpp"
#include "json_text.hpp"
#include "require.hpp"

namespace {

using namespace vendrilo;

// The seeds carry it, so the fuzzer starts past the token check.
const std::string kToken = "5eed70ce";
const CallSource kMain{"main", "vendrilo://app/index.html"};

// Answers at once; the answers vary with what is asked, so both ways are taken.
class ImmediatePorts : public Dialogs, public FileOperations, public Printing {
 public:
  int calls = 0;

  void message(std::string, std::function<void()> done) override {
    ++calls;
    done();
  }
  void confirm(std::string text, std::function<void(bool)> done) override {
    ++calls;
    done(text.size() % 2 == 0);
  }
  void pickFolder(PickFolderOptions options,
                  std::function<void(std::vector<std::string>)> done) override {
    ++calls;
    done(options.title.empty() ? std::vector<std::string>{}
                               : std::vector<std::string>{"/", "/nonexistent"});
  }
  void writeFile(std::string path, std::vector<std::uint8_t> bytes,
                 std::function<void(FileWriteResult)> done) override {
    ++calls;
    done(bytes.empty() ? FileWriteResult{"forbidden path: " + path} : FileWriteResult{});
  }
  void writeSafetyCopy(std::vector<std::uint8_t> bytes, SafetyCopyKind, std::string backupName,
                       std::function<void(OrError<SafetyCopyInfo>)> done) override {
    ++calls;
    if (bytes.empty()) return done(std::string("empty copy"));
    done(SafetyCopyInfo{backupName, SafetyCopyKind::automatic, "", bytes.size()});
  }
  void listSafetyCopies(std::function<void(OrError<std::vector<SafetyCopyInfo>>)> done) override {
    ++calls;
    done(std::vector<SafetyCopyInfo>{});
  }
  void readSafetyCopy(std::string name,
                      std::function<void(OrError<std::vector<std::uint8_t>>)> done) override {
    ++calls;
    done("unknown safety copy: " + name);
  }
  void nameNextPrint(std::string fileName) override {
    ++calls;
    require(!fileName.empty() && fileName.find_first_of("/\\") == std::string::npos &&
                fileName.front() != '.' && fileName.find("..") == std::string::npos,
            "a print is only named with a plain file name");
  }
};

bool carriesTheToken(std::string_view message) {
  const auto call = nlohmann::json::parse(replaceLoneSurrogateEscapes(message), nullptr, false);
  if (!call.is_object()) return false;
  const auto token = call.find("token");
  return token != call.end() && *token == kToken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view message(reinterpret_cast<const char*>(data), size);
  ImmediatePorts services;
  WritePermission permission;
  BridgeDispatch dispatch(PermissionSet::forApp("vendrilo://app"), kToken, permission,
                          {services, services, &services});

  int replies = 0;
  dispatch.dispatch(message, kMain, [&](BridgeReply reply) {
    ++replies;
    require(nlohmann::json::accept(reply.toJson()), "the reply is valid JSON");
  });
  require(replies == 1, "answered exactly once");
  require(services.calls == 0 || carriesTheToken(message), "no service runs without the token");
  return 0;
}
