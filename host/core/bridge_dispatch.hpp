#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge_names.hpp"
#include "bridge_operations.hpp"
#include "bridge_ports.hpp"
#include "permissions.hpp"
#include "write_permission.hpp"

namespace vendrilo {

// Checks and routes the page's calls. A call is a JSON object
//   {"id": <number>, "op": "<operation>", "args": {...}, "token": "<per-run token>"}
// and its reply names the same "id" (a call without one gets a reply without one), so
// that a channel which carries replies apart from their calls can match them up.
// It is carried out only when the token is this run's, the platform reports the main
// window and the app origin as its source, and the permission set grants the operation;
// otherwise it is refused before anything is shown. The operation itself is looked up
// in the table of bridge_operations.hpp.
//
// A call may come with raw bytes beside the message, where the platform has a channel
// for them: they stand for the "bytes" argument, which the message then leaves out, and
// spare a large file the base64 text and the trip through a script message.
class BridgeDispatch {
 public:
  BridgeDispatch(PermissionSet permissions, std::string token, WritePermission& writePermission,
                 BridgePorts ports);

  void dispatch(std::string_view message, const CallSource& source, BridgeReplyCallback reply);
  void dispatch(std::string_view message, std::vector<std::uint8_t> bytes, const CallSource& source,
                BridgeReplyCallback reply);

 private:
  void run(std::string_view message, std::optional<std::vector<std::uint8_t>> bytes,
           const CallSource& source, BridgeReplyCallback reply);

  PermissionSet permissions_;
  std::string token_;
  BridgeContext context_;
};

// A fresh random token (hex, 256 bits) from the system's CSPRNG. Throws when the
// system cannot give one: the bridge must not run with a guessable token.
std::string makeBridgeToken();

}  // namespace vendrilo
