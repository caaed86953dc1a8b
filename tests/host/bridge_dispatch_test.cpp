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
#include "temp_folder.hpp"
#include "worker_pool.hpp"

namespace vendrilo {
namespace {

using nlohmann::json;

const std::string kToken = "0123456789abcdef0123456789abcdef";
const CallSource kMain{"main", "vendrilo://app/index.html"};

// Records what the page asked for and answers from prepared values.
class FakeServices : public HostServices {
 public:
  std::vector<std::string> shown;  // "kind: text"
  bool confirmAnswer = true;
  std::vector<std::string> pickAnswer;
  std::optional<PickFolderOptions> pickOptions;
  std::function<FileWriteResult(const std::string&, const std::vector<std::uint8_t>&)> onWrite =
      [](const std::string&, const std::vector<std::uint8_t>&) { return FileWriteResult{}; };
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> writes;

  void message(std::string text, std::function<void()> done) override {
    shown.push_back("message: " + text);
    done();
  }
  void confirm(std::string text, std::function<void(bool)> done) override {
    shown.push_back("confirm: " + text);
    done(confirmAnswer);
  }
  void pickFolder(PickFolderOptions options,
                  std::function<void(std::vector<std::string>)> done) override {
    shown.push_back("picker: " + options.title);
    pickOptions = options;
    done(pickAnswer);
  }
  void writeFile(std::string path, std::vector<std::uint8_t> bytes,
                 std::function<void(FileWriteResult)> done) override {
    writes.emplace_back(path, bytes);
    done(onWrite(path, bytes));
  }
};

class Bridge : public ::testing::Test {
 protected:
  // Dispatches one call and returns its reply as the page receives it.
  json call(const json& message, const CallSource& source = kMain) {
    return callText(message.dump(), source);
  }
  json callText(const std::string& text, const CallSource& source = kMain) {
    std::optional<std::string> replied;
    dispatch.dispatch(text, source, [&](BridgeReply reply) {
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

  FakeServices services;
  WritePermission permission;
  BridgeDispatch dispatch{PermissionSet::forApp("vendrilo://app"), kToken, permission, services};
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

TEST_F(Bridge, GrantedOperationsThisHostDoesNotOfferAreRejected) {
  EXPECT_EQ(call(op("fs.copyFile", {{"from", "/a"}, {"to", "/b"}})),
            failure("operation not supported: fs.copyFile"));
}

TEST(BridgeWithRealFiles, PickThenWriteReachesTheDisk) {
  TempFolder folder;
  WritePermission permission;
  FakeServices services;
  services.pickAnswer = {folder.path().string()};
  services.onWrite = [&](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return writeFile(permission, path, bytes);
  };
  BridgeDispatch dispatch(PermissionSet::forApp("vendrilo://app"), kToken, permission, services);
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
