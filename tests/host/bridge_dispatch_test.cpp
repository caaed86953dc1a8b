#include "bridge_dispatch.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base64.hpp"
#include "fake_bridge_ports.hpp"
#include "temp_folder.hpp"
#include "worker_pool.hpp"

namespace vendrilo {
namespace {

using nlohmann::json;

const std::string kToken = "0123456789abcdef0123456789abcdef";
const CallSource kMain{"main", "vendrilo://app/index.html"};

class Bridge : public ::testing::Test {
 protected:
  // Dispatches one call and returns its reply as the page receives it.
  json call(const json& message, const CallSource& source = kMain) {
    return callText(message.dump(), source);
  }
  json callText(const std::string& text, const CallSource& source = kMain) {
    return answerOf([&](BridgeReplyCallback reply) { dispatch.dispatch(text, source, reply); });
  }
  // A call whose bytes come beside its message.
  json callWithBytes(const json& message, const std::string& bytes) {
    return answerOf([&](BridgeReplyCallback reply) {
      dispatch.dispatch(message.dump(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                        kMain, reply);
    });
  }
  template <class Send>
  static json answerOf(Send send) {
    std::optional<std::string> replied;
    send([&](BridgeReply reply) {
      ASSERT_FALSE(replied) << "answered twice";
      replied = reply.toJson();
    });
    EXPECT_TRUE(replied) << "not answered";
    return replied ? json::parse(*replied) : json();
  }
  static json op(const std::string& name, json args = json::object()) {
    return {{"op", name}, {"args", std::move(args)}, {"token", kToken}};
  }
  static json failure(const std::string& text) { return {{"ok", false}, {"error", text}}; }
  static json success(json value = nullptr) { return {{"ok", true}, {"value", std::move(value)}}; }

  FakeBridgePorts services;
  WritePermission permission;
  BridgeDispatch dispatch{
      PermissionSet::forApp("vendrilo://app"), kToken, permission, {services, services}};
};

TEST_F(Bridge, RefusesBeforeShowingAnything) {
  struct Case {
    const char* what;
    json message;
    CallSource source;
  };
  auto withToken = [](json message, json token) {
    message["token"] = std::move(token);
    return message;
  };
  auto withoutToken = op("dialog.message", {{"text", "x"}});
  withoutToken.erase("token");
  const Case cases[] = {
      {"missing token", withoutToken, kMain},
      {"wrong token", withToken(op("dialog.message"), kToken.substr(1) + "0"), kMain},
      {"short token", withToken(op("dialog.message"), kToken.substr(1)), kMain},
      {"token not text", withToken(op("dialog.message"), 1), kMain},
      {"other window", op("dialog.message"), {"second", "vendrilo://app/index.html"}},
      {"other origin", op("dialog.message"), {"main", "https://example.com/"}},
      {"sub-frame document", op("dialog.message"), {"main", "about:srcdoc"}},
  };
  for (const auto& [what, message, source] : cases) {
    EXPECT_EQ(call(message, source), failure("operation not permitted: dialog.message")) << what;
  }
  for (const char* refused :
       {"fs.readFile", "fs.readDir", "fs.stat", "dialog.save", "shell.open"}) {
    EXPECT_EQ(call(op(refused, {{"path", "/etc/passwd"}})),
              failure(std::string("operation not permitted: ") + refused));
  }
  EXPECT_TRUE(services.shown.empty());
  EXPECT_TRUE(services.writes.empty());
}

TEST_F(Bridge, RejectsMalformedCalls) {
  for (const char* text : {"", "not json", "[]", "42", "{\"args\":{}}", "{\"op\":1}"}) {
    EXPECT_EQ(callText(text), failure("invalid bridge call")) << text;
  }
  EXPECT_EQ(call(op("dialog.message", {{"text", 5}})),
            failure("invalid arguments for dialog.message"));
  EXPECT_EQ(call(op("dialog.pickFolder", {{"multiple", "no"}})),
            failure("invalid arguments for dialog.pickFolder"));
  EXPECT_TRUE(services.shown.empty());
}

TEST_F(Bridge, NamesTheNextPrintOnlyWithASafeFileName) {
  EXPECT_EQ(call(op("print.nameNext", {{"name", "Protokół_Anna"}})),
            failure("operation not supported: print.nameNext"));
  BridgeDispatch printing{
      PermissionSet::forApp("vendrilo://app"), kToken, permission, {services, services, &services}};
  const auto name = [&](json args) {
    return answerOf([&](BridgeReplyCallback reply) {
      printing.dispatch(op("print.nameNext", std::move(args)).dump(), kMain, reply);
    });
  };
  EXPECT_EQ(name({{"name", "Protokół_Anna Nowak_2024-03-10"}}), success());
  EXPECT_EQ(name({{"name", "../../.bashrc"}}), success());
  EXPECT_EQ(name({{"name", 7}}), failure("invalid arguments for print.nameNext"));
  EXPECT_EQ(name(json::object()), failure("invalid arguments for print.nameNext"));
  EXPECT_EQ(services.printNames,
            (std::vector<std::string>{"Protokół_Anna_Nowak_2024-03-10", "bashrc"}));
}

TEST_F(Bridge, ShowsMessagesAndConfirmations) {
  EXPECT_EQ(call(op("dialog.message", {{"text", "Zapisano.\nDruga linia"}})), success());
  services.confirmAnswer = true;
  EXPECT_EQ(call(op("dialog.confirm", {{"text", "Usunąć?"}})), success(true));
  services.confirmAnswer = false;
  EXPECT_EQ(call(op("dialog.confirm", {{"text", "Usunąć?"}})), success(false));
  EXPECT_EQ(services.shown, (std::vector<std::string>{"message: Zapisano.\nDruga linia",
                                                      "confirm: Usunąć?", "confirm: Usunąć?"}));
}

TEST_F(Bridge, ALoneSurrogateIsShownReplacedInsteadOfRefusingTheCall) {
  // JSON.stringify writes a lone surrogate of a JavaScript string as its escape.
  const auto text =
      R"({"op":"dialog.confirm","args":{"text":"Usunąć \ud800?"},"token":")" + kToken + R"("})";
  EXPECT_EQ(callText(text), success(true));
  EXPECT_EQ(services.shown, (std::vector<std::string>{"confirm: Usunąć \xEF\xBF\xBD?"}));
}

TEST_F(Bridge, AChosenFolderIsWritableBeforeThePageLearnsItsPath) {
  TempFolder folder;
  services.pickAnswer = {folder.path().string()};
  const auto pick =
      op("dialog.pickFolder",
         {{"directory", true}, {"multiple", false}, {"title", "Wybierz folder na kopie zapasowe"}});
  std::optional<std::string> seenWhenAnswered;
  dispatch.dispatch(pick.dump(), kMain, [&](BridgeReply reply) {
    ASSERT_TRUE(reply.ok);
    const auto resolved = permission.resolve(reply.value.get<std::string>() + "/kopia.json");
    seenWhenAnswered = resolved ? resolved->folder : "";
  });
  EXPECT_EQ(seenWhenAnswered, std::filesystem::canonical(folder.path()).string());
  EXPECT_EQ(services.pickOptions->title, "Wybierz folder na kopie zapasowe");
  EXPECT_FALSE(services.pickOptions->multiple);
}

TEST_F(Bridge, ThePickerOpensWhereAskedAndNeverGrantsTheProgramsOwnFolders) {
  TempFolder own;
  services.programFolder = own.path().string();
  services.pickAnswer = {own.path().string()};
  EXPECT_EQ(call(op("dialog.pickFolder", {{"startFolder", "/home/ala/Kopie"}})),
            failure("program folder refused: " + own.path().string()));
  EXPECT_EQ(services.pickOptions->startFolder, "/home/ala/Kopie");
  EXPECT_TRUE(permission.empty());
  EXPECT_EQ(call(op("dialog.pickFolder", {{"startFolder", 3}})),
            failure("invalid arguments for dialog.pickFolder"));
}

TEST_F(Bridge, AReplyNamesTheIdOfItsCall) {
  // A channel that carries replies apart from their calls matches them up by it.
  auto withId = [](json message, json id) {
    message["id"] = std::move(id);
    return message;
  };
  json answered = success(true);
  answered["id"] = 7;
  EXPECT_EQ(call(withId(op("dialog.confirm"), 7)), answered);
  json refused = failure("operation not permitted: fs.readFile");
  refused["id"] = 8;
  EXPECT_EQ(call(withId(op("fs.readFile"), 8)), refused);
  // Only a number is taken for one.
  EXPECT_EQ(call(withId(op("dialog.confirm"), "7")), success(true));
  EXPECT_EQ(call(withId(op("dialog.confirm"), json::object({{"x", 1}}))), success(true));
}

TEST_F(Bridge, ACancelledPickerAnswersNullAndGrantsNothing) {
  services.pickAnswer = {};
  EXPECT_EQ(call(op("dialog.pickFolder", {{"directory", true}, {"multiple", false}})), success());
  EXPECT_TRUE(permission.empty());
}

TEST_F(Bridge, PickerAnswersAListOnlyWhenAskedForSeveral) {
  TempFolder a, b;
  services.pickAnswer = {a.path().string(), b.path().string()};
  EXPECT_EQ(call(op("dialog.pickFolder", {{"multiple", true}})),
            success(json::array({a.path().string(), b.path().string()})));
  EXPECT_EQ(call(op("dialog.pickFolder", {{"multiple", false}})), success(a.path().string()));
  EXPECT_EQ(call(op("dialog.pickFolder", {{"directory", false}})),
            failure("dialog.pickFolder chooses folders only"));
  EXPECT_TRUE(permission.resolve(b / "x.json"));
}

TEST_F(Bridge, WritesDecodedBytesAndPassesFailuresOn) {
  EXPECT_EQ(call(op("fs.writeFile", {{"path", "/x/kopia.json"}, {"bytes", "AP8Q"}})), success());
  ASSERT_EQ(services.writes.size(), 1u);
  EXPECT_EQ(services.writes[0].first, "/x/kopia.json");
  EXPECT_EQ(services.writes[0].second, (std::vector<std::uint8_t>{0x00, 0xff, 0x10}));

  services.onWrite = [](const std::string& path, const std::vector<std::uint8_t>&) {
    return FileWriteResult{"forbidden path: " + path};
  };
  EXPECT_EQ(call(op("fs.writeFile", {{"path", "/x/kopia.json"}, {"bytes", ""}})),
            failure("forbidden path: /x/kopia.json"));

  EXPECT_EQ(call(op("fs.writeFile", {{"bytes", "AA=="}})), failure("missing file path"));
  EXPECT_EQ(call(op("fs.writeFile", {{"path", ""}, {"bytes", "AA=="}})),
            failure("missing file path"));
  EXPECT_EQ(call(op("fs.writeFile", {{"path", "/x/y"}, {"bytes", "A"}})),
            failure("invalid arguments for fs.writeFile"));
  EXPECT_EQ(services.writes.size(), 2u);
}

TEST_F(Bridge, SafetyCopiesTakeBytesAndAnswerWithWhatTheHostWrote) {
  EXPECT_EQ(call(op("safetyCopies.write", {{"bytes", "e30="}})),
            success({{"name", "kopia_2026-03-07_09-05-03.json"},
                     {"kind", "automatic"},
                     {"time", "2026-03-07 09:05:03"},
                     {"size", 2},
                     {"empty", false},
                     {"keptFuller", false}}));
  EXPECT_EQ(call(op("safetyCopies.write",
                    {{"bytes", "e30="}, {"kind", "before-restore"}, {"name", "kopia_x.json"}}))
                .at("value")
                .at("kind"),
            "before-restore");
  EXPECT_EQ(call(op("safetyCopies.write", {{"bytes", ""}, {"name", "bad"}})),
            failure("invalid backup file name: bad"));
  EXPECT_EQ(services.safetyCopies,
            (std::vector<std::string>{"automatic  {}", "before-restore kopia_x.json {}",
                                      "automatic bad "}));

  // Nothing is asked of the host for a call it cannot read.
  EXPECT_EQ(call(op("safetyCopies.write", {{"bytes", "e30="}, {"kind", "weekly"}})),
            failure("unknown safety copy kind: weekly"));
  for (const json& args : {json::object(), json{{"bytes", "e3"}}, json{{"bytes", 1}},
                           json{{"bytes", "e30="}, {"path", "/tmp/x"}, {"name", 7}}}) {
    EXPECT_EQ(call(op("safetyCopies.write", args)),
              failure("invalid arguments for safetyCopies.write"))
        << args;
  }
  EXPECT_EQ(services.safetyCopies.size(), 3u);
}

TEST_F(Bridge, BytesBesideTheCallAreItsBytesArgument) {
  EXPECT_EQ(
      callWithBytes(op("fs.writeFile", {{"path", "/x/kopia.json"}}), std::string("\0\xff", 2)),
      success());
  EXPECT_EQ(callWithBytes(
                op("safetyCopies.write", {{"kind", "before-restore"}, {"name", "k.json"}}), "{}")
                .at("value")
                .at("size"),
            2);
  ASSERT_EQ(services.writes.size(), 1u);
  EXPECT_EQ(services.writes[0].second, (std::vector<std::uint8_t>{0x00, 0xff}));
  EXPECT_EQ(services.safetyCopies, std::vector<std::string>{"before-restore k.json {}"});

  // Bytes answered go back as they are; only a message's reply text turns them to base64.
  std::optional<BridgeReply> read;
  dispatch.dispatch(op("safetyCopies.read", {{"name", "kopia_2026-03-07_09-05-03.json"}}).dump(),
                    {}, kMain, [&](BridgeReply reply) { read = std::move(reply); });
  ASSERT_TRUE(read && read->value.is_binary());
  EXPECT_EQ(std::vector<std::uint8_t>(read->value.get_binary()),
            (std::vector<std::uint8_t>{'{', '}', 0xc5, 0x82}));
  EXPECT_EQ(json::parse(read->toJson()), success("e33Fgg=="));

  // The same checks as any call, and never two sets of bytes.
  auto wrongToken = op("fs.writeFile", {{"path", "/x/a.json"}});
  wrongToken["token"] = kToken.substr(1) + "0";
  EXPECT_EQ(callWithBytes(wrongToken, "x"), failure("operation not permitted: fs.writeFile"));
  EXPECT_EQ(callWithBytes(op("fs.writeFile", {{"path", "/x/a.json"}, {"bytes", "AA=="}}), "x"),
            failure("invalid arguments for fs.writeFile"));
  EXPECT_EQ(callWithBytes(op("fs.writeFile", "no object"), "x"),
            failure("invalid arguments for fs.writeFile"));
  EXPECT_EQ(services.writes.size(), 1u);
}

TEST_F(Bridge, SafetyCopiesAreListedAndReadByName) {
  EXPECT_EQ(call(op("safetyCopies.list")), success(json::array()));
  services.listed = {
      {"kopia_2026-03-08_10-00-00_przed-przywroceniem.json", SafetyCopyKind::beforeRestore,
       "2026-03-08 10:00:00", 120, true, true},
      {"kopia_2026-03-07_09-05-03.json", SafetyCopyKind::automatic, "2026-03-07 09:05:03", 4}};
  const json listed = call(op("safetyCopies.list")).at("value");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], (json{{"name", "kopia_2026-03-08_10-00-00_przed-przywroceniem.json"},
                             {"kind", "before-restore"},
                             {"time", "2026-03-08 10:00:00"},
                             {"size", 120},
                             {"empty", true},
                             {"keptFuller", true}}));

  EXPECT_EQ(call(op("safetyCopies.read", {{"name", "kopia_2026-03-07_09-05-03.json"}})),
            success("e33Fgg=="));
  EXPECT_EQ(call(op("safetyCopies.read", {{"name", "../x"}})),
            failure("unknown safety copy: ../x"));
  EXPECT_EQ(call(op("safetyCopies.read", {{"name", 1}})),
            failure("invalid arguments for safetyCopies.read"));
  EXPECT_EQ(services.readName, "../x");
}

TEST_F(Bridge, TheDataFolderCheckTellsTheFreeRoomOfItsDiskOrNullWhenUnknown) {
  const auto check = [&](DataFolderState state) {
    services.dataFolder = std::move(state);
    return call(op("dataFolder.check"));
  };
  // Beyond 32 bits, as any disk of today: the page must read the whole figure.
  const std::uint64_t free = (std::uint64_t(5) << 40) + 7;
  EXPECT_EQ(
      check({DataFolderState::Problem::none, "", "/dane", free}),
      success({{"problem", "none"}, {"folder", "/dane"}, {"detail", ""}, {"freeBytes", free}}));
  EXPECT_EQ(
      check({DataFolderState::Problem::full, "", "/dane", 4096}),
      success({{"problem", "full"}, {"folder", "/dane"}, {"detail", ""}, {"freeBytes", 4096}}));
  EXPECT_EQ(check({DataFolderState::Problem::notWritable, "Permission denied", "/dane", {}}),
            success({{"problem", "not-writable"},
                     {"folder", "/dane"},
                     {"detail", "Permission denied"},
                     {"freeBytes", nullptr}}));
  // A frame of another document never learns it.
  EXPECT_EQ(call(op("dataFolder.check"), {"main", "about:srcdoc"}),
            failure("operation not permitted: dataFolder.check"));
}

TEST_F(Bridge, GrantedOperationsThisHostDoesNotOfferAreRejected) {
  EXPECT_EQ(call(op("fs.copyFile", {{"from", "/a"}, {"to", "/b"}})),
            failure("operation not supported: fs.copyFile"));
}

TEST(BridgeOperations, EachIsNamedOnceAndGrantedToTheAppsMainWindowOnly) {
  const auto app = PermissionSet::forApp("vendrilo://app");
  std::set<std::string_view> names;
  for (const auto& operation : bridgeOperations()) {
    EXPECT_TRUE(names.insert(operation.name).second) << operation.name;
    EXPECT_EQ(findBridgeOperation(operation.name), &operation);
    EXPECT_TRUE(app.allows(kMain, operation.name)) << operation.name;
    EXPECT_FALSE(app.allows({"second", "vendrilo://app/"}, operation.name)) << operation.name;
    EXPECT_FALSE(app.allows({"main", "https://example.com/"}, operation.name)) << operation.name;
  }
  EXPECT_EQ(findBridgeOperation("fs.readFile"), nullptr);
}

TEST(BridgeWithRealFiles, PickThenWriteReachesTheDisk) {
  TempFolder folder;
  WritePermission permission;
  FakeBridgePorts services;
  services.pickAnswer = {folder.path().string()};
  services.onWrite = [&](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return writeFile(permission, path, bytes);
  };
  BridgeDispatch dispatch(PermissionSet::forApp("vendrilo://app"), kToken, permission,
                          {services, services});
  auto run = [&](const json& message) {
    json answer;
    dispatch.dispatch(message.dump(), kMain,
                      [&](BridgeReply reply) { answer = json::parse(reply.toJson()); });
    return answer;
  };
  const auto target = folder / "kopia.json";
  const json write = {
      {"op", "fs.writeFile"}, {"args", {{"path", target}, {"bytes", "e30="}}}, {"token", kToken}};
  EXPECT_EQ(run(write)["error"], "forbidden path: " + target);
  EXPECT_EQ(run({{"op", "dialog.pickFolder"}, {"args", json::object()}, {"token", kToken}}),
            (json{{"ok", true}, {"value", folder.path().string()}}));
  EXPECT_EQ(run(write), (json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(readAll(target), "{}");
}

TEST(BridgeReplyText, IsValidJsonEvenForBytesThatAreNotUtf8) {
  const auto text = BridgeReply::failure("forbidden path: /x/\xff\xfe").toJson();
  EXPECT_TRUE(json::accept(text)) << text;
}

TEST(BridgeToken, IsLongRandomHex) {
  const auto a = makeBridgeToken();
  const auto b = makeBridgeToken();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

TEST(Base64, EncodesWhatItDecodes) {
  for (const std::string text : {"", "f", "fo", "foo", "foob", "\xc5\x82\xc3\xb3\xc4\x99\xff"}) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(decodeBase64(encodeBase64(bytes)), bytes) << text;
  }
  EXPECT_EQ(encodeBase64(std::vector<std::uint8_t>{'f', 'o'}), "Zm8=");
}

TEST(Base64, DecodesStandardTextAndRefusesAnythingElse) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYmFy", "foobar"},
      {"xYLDs8SZ", "\xc5\x82\xc3\xb3\xc4\x99"},
      {"+/+/", "\xfb\xff\xbf"},
      {"Zg", std::nullopt},
      {"Zg=", std::nullopt},
      {"Z===", std::nullopt},
      {"Zg==Zm9v", std::nullopt},
      {"Zm9v\n", std::nullopt},
      {"Zm-_", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    const auto decoded = decodeBase64(text);
    if (!expected) {
      EXPECT_FALSE(decoded) << text;
    } else {
      ASSERT_TRUE(decoded) << text;
      EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *expected) << text;
    }
  }
}

TEST(WorkerPool, RunsWorkOffTheCallingThreadAndFinishesItBeforeClosing) {
  std::atomic<int> done{0};
  std::set<std::thread::id> threads;
  std::mutex mutex;
  {
    WorkerPool pool(2);
    for (int i = 0; i < 50; ++i) {
      pool.submit([&] {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        ++done;
      });
    }
  }
  EXPECT_EQ(done, 50);
  EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
}

}  // namespace
}  // namespace vendrilo
