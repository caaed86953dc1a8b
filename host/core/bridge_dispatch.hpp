#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bridge_operations.hpp"
#include "host_services.hpp"
#include "permissions.hpp"
#include "write_permission.hpp"

namespace vendrilo {

// Checks and routes the page's calls. A call is a JSON object
//   {"op": "<operation>", "args": {...}, "token": "<per-run token>"}
// It is carried out only when the token is this run's, the platform reports the main
// window and the app origin as its source, and the permission set grants the operation;
// otherwise it is refused before anything is shown. The operation itself is looked up
// in the table of bridge_operations.hpp.
class BridgeDispatch {
 public:
  using Reply = BridgeAnswer;

  BridgeDispatch(PermissionSet permissions, std::string token, WritePermission& writePermission,
                 HostServices services);

  void dispatch(std::string_view message, const CallSource& source, Reply reply);

 private:
  PermissionSet permissions_;
  std::string token_;
  BridgeContext context_;
};

// A fresh random token (hex, 256 bits) from the system's CSPRNG. Throws when the
// system cannot give one: the bridge must not run with a guessable token.
std::string makeBridgeToken();

}  // namespace vendrilo
