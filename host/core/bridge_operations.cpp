#include "bridge_operations.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

#include "base64.hpp"
#include "permissions.hpp"
#include "print_settings.hpp"

namespace vendrilo {
namespace {

using nlohmann::json;

// Why a call's arguments were refused: the text the call rejects with, or, when empty,
// "invalid arguments for <operation>".
struct Rejection {
  std::string text;
};
template <class Args>
using Parsed = std::variant<Args, Rejection>;

const json* member(const json& object, const char* name) {
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// Absent or null gives `fallback`; anything but a boolean gives nothing.
std::optional<bool> boolMember(const json& object, const char* name, bool fallback) {
  const auto* value = member(object, name);
  if (!value || value->is_null()) return fallback;
  if (!value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

// The member's text when it is one.
std::optional<std::string> textMember(const json& object, const char* name) {
  const auto* value = member(object, name);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// Absent (or null when `nullAllowed`) gives empty text; anything else but a text gives
// nothing.
std::optional<std::string> optionalText(const json& object, const char* name, bool nullAllowed) {
  const auto* value = member(object, name);
  if (!value || (nullAllowed && value->is_null())) return std::string();
  return textMember(object, name);
}

// The call's bytes: base64 text in the message, or the raw bytes that came beside it.
std::optional<std::vector<std::uint8_t>> bytesMember(const json& object, const char* name) {
  const auto* value = member(object, name);
  if (value && value->is_binary()) return std::vector<std::uint8_t>(value->get_binary());
  if (value && value->is_string()) return decodeBase64(value->get_ref<const std::string&>());
  return std::nullopt;
}

// Makes a table entry of an argument reader and a handler.
template <auto Parse, auto Handle>
constexpr BridgeOperation operation(std::string_view name) {
  return {name, [](std::string_view op, const BridgeContext& context, const json& args,
                   BridgeReplyCallback reply) {
            auto parsed = Parse(args);
            if (auto* rejection = std::get_if<Rejection>(&parsed)) {
              return reply(BridgeReply::failure(rejection->text.empty()
                                                    ? "invalid arguments for " + std::string(op)
                                                    : std::move(rejection->text)));
            }
            Handle(context, std::move(std::get<0>(parsed)), std::move(reply));
          }};
}

// dialog.message, dialog.confirm: {"text"}
struct TextArgs {
  std::string text;
};

Parsed<TextArgs> parseText(const json& args) {
  auto text = optionalText(args, "text", false);
  if (!text) return Rejection{};
  return TextArgs{std::move(*text)};
}

void showMessage(const BridgeContext& context, TextArgs args, BridgeReplyCallback reply) {
  context.ports.dialogs.message(std::move(args.text), [reply] { reply(BridgeReply::success()); });
}

void askConfirmation(const BridgeContext& context, TextArgs args, BridgeReplyCallback reply) {
  context.ports.dialogs.confirm(std::move(args.text),
                                [reply](bool yes) { reply(BridgeReply::success(yes)); });
}

// dialog.pickFolder: {"directory", "multiple", "title", "startFolder"}
Parsed<PickFolderOptions> parsePickFolder(const json& args) {
  const auto directory = boolMember(args, "directory", true);
  const auto multiple = boolMember(args, "multiple", false);
  auto title = optionalText(args, "title", true);
  auto startFolder = optionalText(args, "startFolder", true);
  if (!directory || !multiple || !title || !startFolder) return Rejection{};
  // Choosing files would grant nothing the page may use; only folders are offered.
  if (!*directory) return Rejection{std::string(ops::kPickFolder) + " chooses folders only"};
  return PickFolderOptions{*multiple, std::move(*title), std::move(*startFolder)};
}

void pickFolder(const BridgeContext& context, PickFolderOptions options,
                BridgeReplyCallback reply) {
  const bool wantsList = options.multiple;
  auto& permission = context.writePermission;
  const FileOperations& files = context.ports.files;
  context.ports.dialogs.pickFolder(
      std::move(options), [reply, &permission, &files, wantsList](std::vector<std::string> chosen) {
        if (chosen.empty()) return reply(BridgeReply::success(nullptr));
        if (!wantsList) chosen.resize(1);
        // The program's own folders are its to prune and replace, never the user's.
        for (const auto& folder : chosen) {
          if (files.isProgramFolder(folder)) {
            return reply(BridgeReply::failure("program folder refused: " + folder));
          }
        }
        // Writable before the page learns the path.
        for (const auto& folder : chosen) permission.addFolder(folder);
        reply(BridgeReply::success(wantsList ? json(chosen) : json(chosen.front())));
      });
}

// fs.writeFile: {"path", "bytes" (base64, or the bytes beside the call)}
struct WriteFileArgs {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

Parsed<WriteFileArgs> parseWriteFile(const json& args) {
  auto path = textMember(args, "path");
  if (!path || path->empty()) return Rejection{"missing file path"};
  auto bytes = bytesMember(args, "bytes");
  if (!bytes) return Rejection{};
  return WriteFileArgs{std::move(*path), std::move(*bytes)};
}

void writeFile(const BridgeContext& context, WriteFileArgs args, BridgeReplyCallback reply) {
  context.ports.files.writeFile(
      std::move(args.path), std::move(args.bytes), [reply](FileWriteResult result) {
        reply(result.ok() ? BridgeReply::success() : BridgeReply::failure(std::move(result.error)));
      });
}

// A failure's text rejects the call; a value fulfils it as `toJson` gives it.
template <class T, class ToJson>
BridgeReply replyOf(OrError<T> result, ToJson toJson) {
  if (auto* error = std::get_if<std::string>(&result)) return BridgeReply::failure(*error);
  return BridgeReply::success(toJson(std::get<T>(result)));
}

constexpr std::string_view kAutomaticKind = "automatic";
constexpr std::string_view kBeforeRestoreKind = "before-restore";

json safetyCopyJson(const SafetyCopyInfo& copy) {
  return {
      {"name", copy.name},
      {"kind", copy.kind == SafetyCopyKind::beforeRestore ? kBeforeRestoreKind : kAutomaticKind},
      {"time", copy.time},
      {"size", copy.size},
      {"empty", copy.empty},
      {"keptFuller", copy.keptFuller}};
}

// safetyCopies.write: {"bytes" (base64, or the bytes beside the call), "kind", "name" (the backup
// file name to take the time from; the host's clock when absent)}
struct WriteSafetyCopyArgs {
  std::vector<std::uint8_t> bytes;
  SafetyCopyKind kind;
  std::string backupName;
};

Parsed<WriteSafetyCopyArgs> parseWriteSafetyCopy(const json& args) {
  auto bytes = bytesMember(args, "bytes");
  const auto kind = optionalText(args, "kind", true);
  auto backupName = optionalText(args, "name", true);
  if (!bytes || !kind || !backupName) return Rejection{};
  if (kind->empty() || *kind == kAutomaticKind) {
    return WriteSafetyCopyArgs{std::move(*bytes), SafetyCopyKind::automatic,
                               std::move(*backupName)};
  }
  if (*kind == kBeforeRestoreKind) {
    return WriteSafetyCopyArgs{std::move(*bytes), SafetyCopyKind::beforeRestore,
                               std::move(*backupName)};
  }
  return Rejection{"unknown safety copy kind: " + *kind};
}

void writeSafetyCopy(const BridgeContext& context, WriteSafetyCopyArgs args,
                     BridgeReplyCallback reply) {
  context.ports.files.writeSafetyCopy(std::move(args.bytes), args.kind, std::move(args.backupName),
                                      [reply](OrError<SafetyCopyInfo> result) {
                                        reply(replyOf(std::move(result), safetyCopyJson));
                                      });
}

// safetyCopies.list: no arguments
struct NoArgs {};

Parsed<NoArgs> parseNoArgs(const json&) { return NoArgs{}; }

void listSafetyCopies(const BridgeContext& context, NoArgs, BridgeReplyCallback reply) {
  context.ports.files.listSafetyCopies([reply](OrError<std::vector<SafetyCopyInfo>> result) {
    reply(replyOf(std::move(result), [](const std::vector<SafetyCopyInfo>& copies) {
      json list = json::array();
      for (const auto& copy : copies) list.push_back(safetyCopyJson(copy));
      return list;
    }));
  });
}

// {"name"} as a list gave it: safetyCopies.read (answers the bytes, base64 in a message),
// unreadTexts.remove
struct NameArgs {
  std::string name;
};

Parsed<NameArgs> parseName(const json& args) {
  auto name = textMember(args, "name");
  if (!name) return Rejection{};
  return NameArgs{std::move(*name)};
}

void readSafetyCopy(const BridgeContext& context, NameArgs args, BridgeReplyCallback reply) {
  context.ports.files.readSafetyCopy(
      std::move(args.name), [reply](OrError<std::vector<std::uint8_t>> result) {
        reply(replyOf(std::move(result), [](std::vector<std::uint8_t>& bytes) {
          return json::binary(std::move(bytes));
        }));
      });
}

// unreadTexts.keep: {"name", "bytes" (base64, or the bytes beside the call)}; answers
// {"name", "size"} of the file that holds them
struct KeepUnreadTextArgs {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

Parsed<KeepUnreadTextArgs> parseKeepUnreadText(const json& args) {
  auto name = textMember(args, "name");
  auto bytes = bytesMember(args, "bytes");
  if (!name || !bytes) return Rejection{};
  return KeepUnreadTextArgs{std::move(*name), std::move(*bytes)};
}

json unreadTextJson(const UnreadTextInfo& text) {
  return {{"name", text.name}, {"size", text.size}};
}

void keepUnreadText(const BridgeContext& context, KeepUnreadTextArgs args,
                    BridgeReplyCallback reply) {
  context.ports.files.keepUnreadText(std::move(args.name), std::move(args.bytes),
                                     [reply](OrError<UnreadTextInfo> result) {
                                       reply(replyOf(std::move(result), unreadTextJson));
                                     });
}

// unreadTexts.list: no arguments
void listUnreadTexts(const BridgeContext& context, NoArgs, BridgeReplyCallback reply) {
  context.ports.files.listUnreadTexts([reply](OrError<std::vector<UnreadTextInfo>> result) {
    reply(replyOf(std::move(result), [](const std::vector<UnreadTextInfo>& texts) {
      json list = json::array();
      for (const auto& text : texts) list.push_back(unreadTextJson(text));
      return list;
    }));
  });
}

// unreadTexts.remove: {"name"} as the list gave it
void removeUnreadText(const BridgeContext& context, NameArgs args, BridgeReplyCallback reply) {
  context.ports.files.removeUnreadText(std::move(args.name), [reply](OrError<bool> result) {
    reply(replyOf(std::move(result), [](bool) { return json(nullptr); }));
  });
}

// dataFolder.check: no arguments; answers {"problem", "folder", "detail", "freeBytes"},
// the free bytes null when unknown
void checkDataFolder(const BridgeContext& context, NoArgs, BridgeReplyCallback reply) {
  context.ports.files.checkDataFolder([reply](DataFolderState state) {
    reply(BridgeReply::success({{"problem", problemName(state.problem)},
                                {"folder", state.folder},
                                {"detail", state.detail},
                                {"freeBytes", state.freeBytes ? json(*state.freeBytes) : json()}}));
  });
}

// print.nameNext: {"name"}, the document's name as the page suggests it
struct NameNextPrintArgs {
  std::string name;
};

Parsed<NameNextPrintArgs> parseNameNextPrint(const json& args) {
  auto name = textMember(args, "name");
  if (!name) return Rejection{};
  return NameNextPrintArgs{std::move(*name)};
}

void nameNextPrint(const BridgeContext& context, NameNextPrintArgs args,
                   BridgeReplyCallback reply) {
  if (!context.ports.printing) {
    return reply(
        BridgeReply::failure("operation not supported: " + std::string(ops::kNameNextPrint)));
  }
  // Whatever the page sends, the print dialog is only ever given a plain file name.
  context.ports.printing->nameNextPrint(safePrintFileName(args.name));
  reply(BridgeReply::success());
}

constexpr BridgeOperation kOperations[] = {
    operation<parseText, showMessage>(ops::kMessage),
    operation<parseText, askConfirmation>(ops::kConfirm),
    operation<parsePickFolder, pickFolder>(ops::kPickFolder),
    operation<parseWriteFile, writeFile>(ops::kWriteFile),
    operation<parseWriteSafetyCopy, writeSafetyCopy>(ops::kWriteSafetyCopy),
    operation<parseNoArgs, listSafetyCopies>(ops::kListSafetyCopies),
    operation<parseName, readSafetyCopy>(ops::kReadSafetyCopy),
    operation<parseNoArgs, checkDataFolder>(ops::kCheckDataFolder),
    operation<parseNameNextPrint, nameNextPrint>(ops::kNameNextPrint),
    operation<parseKeepUnreadText, keepUnreadText>(ops::kKeepUnreadText),
    operation<parseNoArgs, listUnreadTexts>(ops::kListUnreadTexts),
    operation<parseName, removeUnreadText>(ops::kRemoveUnreadText),
};

}  // namespace

BridgeReply BridgeReply::success(nlohmann::json value) {
  return BridgeReply{true, std::move(value), {}, nullptr};
}

BridgeReply BridgeReply::failure(std::string error) {
  return BridgeReply{false, nullptr, std::move(error), nullptr};
}

std::string BridgeReply::toJson() const {
  // A message carries text only: bytes go as base64.
  const json text = value.is_binary() ? json(encodeBase64(value.get_binary())) : value;
  json out = ok ? json{{"ok", true}, {"value", text}} : json{{"ok", false}, {"error", error}};
  if (!id.is_null()) out["id"] = id;
  // Paths and messages may hold bytes that are not UTF-8; replace them, never throw.
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::span<const BridgeOperation> bridgeOperations() { return kOperations; }

const BridgeOperation* findBridgeOperation(std::string_view name) {
  const auto* found = std::find_if(std::begin(kOperations), std::end(kOperations),
                                   [name](const BridgeOperation& op) { return op.name == name; });
  return found == std::end(kOperations) ? nullptr : found;
}

}  // namespace vendrilo
