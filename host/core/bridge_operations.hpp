#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "bridge_ports.hpp"
#include "write_permission.hpp"

namespace vendrilo {

// The answer to one bridge call: a value that fulfils the page's promise, or an error
// text that rejects it. A value of bytes (a binary value) goes back as they are where
// the call came with bytes beside it, as base64 text in a message.
struct BridgeReply {
  bool ok = true;
  nlohmann::json value;
  std::string error;
  nlohmann::json id;  // the call's "id", when it had one

  static BridgeReply success(nlohmann::json value = nullptr);
  static BridgeReply failure(std::string error);
  // {"ok":true,"value":...} or {"ok":false,"error":"..."}, with the call's "id" when it
  // had one; bytes as base64 text
  [[nodiscard]] std::string toJson() const;
};

// What an operation reaches while it runs.
struct BridgeContext {
  WritePermission& writePermission;
  BridgePorts ports;
};

using BridgeReplyCallback = std::function<void(BridgeReply)>;

// One operation of the bridge. `run` reads the call's arguments (an object, empty when
// the page gave none) and starts the work; it answers exactly once, now or later on the
// main thread.
struct BridgeOperation {
  std::string_view name;
  void (*run)(std::string_view name, const BridgeContext& context, const nlohmann::json& args,
              BridgeReplyCallback reply);
};

// Every operation this host carries out. The permission set decides who may call them.
std::span<const BridgeOperation> bridgeOperations();

// The operation of that name, or null when this host has none.
const BridgeOperation* findBridgeOperation(std::string_view name);

}  // namespace vendrilo
