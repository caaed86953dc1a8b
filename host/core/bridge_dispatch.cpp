#include "bridge_dispatch.hpp"

#include <stdexcept>
#include <utility>

#include "json_text.hpp"
#include "random_bytes.hpp"

namespace vendrilo {
namespace {

using nlohmann::json;

bool sameToken(std::string_view given, std::string_view expected) {
  if (given.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < given.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
  }
  return difference == 0;
}

const std::string* textMember(const json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

BridgeDispatch::BridgeDispatch(PermissionSet permissions, std::string token,
                               WritePermission& writePermission, BridgePorts ports)
    : permissions_(std::move(permissions)),
      token_(std::move(token)),
      context_{writePermission, ports} {}

void BridgeDispatch::dispatch(std::string_view message, const CallSource& source,
                              BridgeReplyCallback reply) {
  run(message, std::nullopt, source, std::move(reply));
}

void BridgeDispatch::dispatch(std::string_view message, std::vector<std::uint8_t> bytes,
                              const CallSource& source, BridgeReplyCallback reply) {
  run(message, std::move(bytes), source, std::move(reply));
}

void BridgeDispatch::run(std::string_view message, std::optional<std::vector<std::uint8_t>> bytes,
                         const CallSource& source, BridgeReplyCallback reply) {
  json call = json::parse(replaceLoneSurrogateEscapes(message), nullptr, false);
  if (call.is_discarded() || !call.is_object()) {
    return reply(BridgeReply::failure("invalid bridge call"));
  }
  if (const auto id = call.find("id"); id != call.end() && id->is_number_integer()) {
    reply = [id = *id, reply = std::move(reply)](BridgeReply answer) {
      answer.id = id;
      reply(std::move(answer));
    };
  }
  const auto* op = textMember(call, "op");
  if (!op) return reply(BridgeReply::failure("invalid bridge call"));

  const auto* token = textMember(call, "token");
  if (token_.empty() || !token || !sameToken(*token, token_) || !permissions_.allows(source, *op)) {
    return reply(BridgeReply::failure(refusalText(*op)));
  }

  json args = json::object();
  if (const auto given = call.find("args"); given != call.end() && !given->is_null()) {
    if (!given->is_object()) return reply(BridgeReply::failure("invalid arguments for " + *op));
    args = std::move(*given);
  }
  if (bytes) {
    // The bytes came beside the message; the message must not name others as well.
    if (args.contains("bytes")) {
      return reply(BridgeReply::failure("invalid arguments for " + *op));
    }
    args["bytes"] = json::binary(std::move(*bytes));
  }

  const BridgeOperation* operation = findBridgeOperation(*op);
  // Granted, but this host does not offer it; the page uses none of them.
  if (!operation) return reply(BridgeReply::failure("operation not supported: " + *op));
  operation->run(operation->name, context_, args, std::move(reply));
}

std::string makeBridgeToken() { return randomHex(32); }

}  // namespace vendrilo
