#include "bridge_dispatch.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "base64.hpp"
#include "json_text.hpp"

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

const json* member(const json& object, const char* name) {
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> stringMember(const json& object, const char* name) {
  const auto* value = member(object, name);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<bool> boolMember(const json& object, const char* name, bool fallback) {
  const auto* value = member(object, name);
  if (!value || value->is_null()) return fallback;
  if (!value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

}  // namespace

BridgeReply BridgeReply::success(nlohmann::json value) {
  return BridgeReply{true, std::move(value), {}};
}

BridgeReply BridgeReply::failure(std::string error) {
  return BridgeReply{false, nullptr, std::move(error)};
}

std::string BridgeReply::toJson() const {
  json out = ok ? json{{"ok", true}, {"value", value}} : json{{"ok", false}, {"error", error}};
  // Paths and messages may hold bytes that are not UTF-8; replace them, never throw.
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

BridgeDispatch::BridgeDispatch(PermissionSet permissions, std::string token,
                               WritePermission& writePermission, HostServices& services)
    : permissions_(std::move(permissions)),
      token_(std::move(token)),
      writePermission_(writePermission),
      services_(services) {}

void BridgeDispatch::dispatch(std::string_view message, const CallSource& source, Reply reply) {
  const json call = json::parse(replaceLoneSurrogateEscapes(message), nullptr, false);
  if (call.is_discarded() || !call.is_object()) {
    return reply(BridgeReply::failure("invalid bridge call"));
  }
  const auto op = stringMember(call, "op");
  if (!op) return reply(BridgeReply::failure("invalid bridge call"));

  const auto token = stringMember(call, "token");
  if (token_.empty() || !token || !sameToken(*token, token_) || !permissions_.allows(source, *op)) {
    return reply(BridgeReply::failure(refusalText(*op)));
  }

  static const json kNoArgs = json::object();
  const auto* argsMember = member(call, "args");
  const json& args = argsMember && argsMember->is_object() ? *argsMember : kNoArgs;
  if (argsMember && !argsMember->is_object() && !argsMember->is_null()) {
    return reply(BridgeReply::failure("invalid arguments for " + *op));
  }

  if (*op == ops::kMessage || *op == ops::kConfirm) {
    const auto text = stringMember(args, "text");
    if (!text && member(args, "text")) {
      return reply(BridgeReply::failure("invalid arguments for " + *op));
    }
    if (*op == ops::kMessage) {
      return services_.message(text.value_or(""), [reply] { reply(BridgeReply::success()); });
    }
    return services_.confirm(text.value_or(""),
                             [reply](bool answer) { reply(BridgeReply::success(answer)); });
  }

  if (*op == ops::kPickFolder) {
    const auto directory = boolMember(args, "directory", true);
    const auto multiple = boolMember(args, "multiple", false);
    const auto* titleValue = member(args, "title");
    if (!directory || !multiple ||
        (titleValue && !titleValue->is_string() && !titleValue->is_null())) {
      return reply(BridgeReply::failure("invalid arguments for " + *op));
    }
    // Choosing files would grant nothing the page may use; only folders are offered.
    if (!*directory) return reply(BridgeReply::failure(*op + " chooses folders only"));
    PickFolderOptions options{*multiple, stringMember(args, "title").value_or("")};
    auto& permission = writePermission_;
    const bool wantsList = *multiple;
    return services_.pickFolder(
        std::move(options), [reply, &permission, wantsList](std::vector<std::string> chosen) {
          if (chosen.empty()) return reply(BridgeReply::success(nullptr));
          if (!wantsList) chosen.resize(1);
          // Writable before the page learns the path.
          for (const auto& folder : chosen) permission.addFolder(folder);
          reply(BridgeReply::success(wantsList ? json(chosen) : json(chosen.front())));
        });
  }

  if (*op == ops::kWriteFile) {
    const auto path = stringMember(args, "path");
    if (!path || path->empty()) return reply(BridgeReply::failure("missing file path"));
    const auto encoded = stringMember(args, "bytes");
    auto bytes = encoded ? decodeBase64(*encoded) : std::nullopt;
    if (!bytes) return reply(BridgeReply::failure("invalid arguments for " + *op));
    return services_.writeFile(*path, std::move(*bytes), [reply](FileWriteResult result) {
      reply(result.ok() ? BridgeReply::success() : BridgeReply::failure(std::move(result.error)));
    });
  }

  // Granted, but this host does not offer it; the page uses none of them.
  reply(BridgeReply::failure("operation not supported: " + *op));
}

std::string makeBridgeToken() {
  std::array<unsigned char, 32> random{};
  std::size_t filled = 0;
  while (filled < random.size()) {
    const auto n = ::getrandom(random.data() + filled, random.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(random.size() * 2);
  for (const auto byte : random) {
    token += kHex[byte >> 4];
    token += kHex[byte & 0xf];
  }
  return token;
}

}  // namespace vendrilo
