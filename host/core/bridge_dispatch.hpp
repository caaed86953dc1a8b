#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_write.hpp"
#include "permissions.hpp"
#include "write_permission.hpp"

namespace vendrilo {

struct PickFolderOptions {
  bool multiple = false;
  std::string title;
};

// The dialogs behind the bridge: native ones in the program, doubles in the test host.
// Each answers through its callback, exactly once, on the main thread.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Shows a message dialog; `done` runs when it has closed (or could not be shown).
  virtual void message(std::string text, std::function<void()> done) = 0;
  // Shows an OK/Cancel dialog; true only for OK. A dialog that cannot be shown is false.
  virtual void confirm(std::string text, std::function<void(bool)> done) = 0;
  // Shows the folder chooser; the chosen folders, or none when cancelled.
  virtual void pickFolder(PickFolderOptions options,
                          std::function<void(std::vector<std::string>)> done) = 0;
};

// Everything the platform provides behind the bridge.
class HostServices : public Dialogs {
 public:
  // Writes the whole file (see writeFile in file_write.hpp) off the main thread and
  // answers on the main thread.
  virtual void writeFile(std::string path, std::vector<std::uint8_t> bytes,
                         std::function<void(FileWriteResult)> done) = 0;
};

// The answer to one bridge call: a value that fulfils the page's promise, or an error
// text that rejects it.
struct BridgeReply {
  bool ok = true;
  nlohmann::json value;
  std::string error;

  static BridgeReply success(nlohmann::json value = nullptr);
  static BridgeReply failure(std::string error);
  // {"ok":true,"value":...} or {"ok":false,"error":"..."}
  [[nodiscard]] std::string toJson() const;
};

// Checks and routes the page's calls. A call is a JSON object
//   {"op": "<operation>", "args": {...}, "token": "<per-run token>"}
// It is carried out only when the token is this run's, the platform reports the main
// window and the app origin as its source, and the permission set grants the operation;
// otherwise it is refused before anything is shown.
class BridgeDispatch {
 public:
  using Reply = std::function<void(BridgeReply)>;

  BridgeDispatch(PermissionSet permissions, std::string token, WritePermission& writePermission,
                 HostServices& services);

  void dispatch(std::string_view message, const CallSource& source, Reply reply);

 private:
  PermissionSet permissions_;
  std::string token_;
  WritePermission& writePermission_;
  HostServices& services_;
};

// A fresh random token (hex, 256 bits) from the system's CSPRNG. Throws when the
// system cannot give one: the bridge must not run with a guessable token.
std::string makeBridgeToken();

}  // namespace vendrilo
