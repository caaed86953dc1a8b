#include "page_requests.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fake_bridge_ports.hpp"

namespace vendrilo {
namespace {

const std::string kToken = "0123456789abcdef0123456789abcdef";
const std::uint8_t kDamaged[] = {0xde, 0xad, 0xbe, 0xef};

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> sourcePageFile(const char* name) {
  std::ifstream in(std::filesystem::path(VENDRILO_PAGE_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A call's message as the bytes call's header carries it.
std::string encodedCall(std::string_view op, const nlohmann::json& args) {
  const std::string text = nlohmann::json{{"op", op}, {"args", args}, {"token", kToken}}.dump();
  std::string encoded;
  for (const unsigned char c : text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (std::isalnum(c)) {
      encoded += static_cast<char>(c);
    } else {
      encoded += {'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return encoded;
}

struct Request {
  std::string uri;
  std::string method = "GET";
  std::map<std::string, std::string, std::less<>> headers{};
  std::optional<std::string> body{};  // none: the request has none
  bool bodyUnreadable = false;
};

struct Answer {
  int status = 0;
  std::string reason;
  std::string type;
  std::string body;

  bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& answer) {
  return out << answer.status << " " << answer.reason << " [" << answer.type << "] "
             << answer.body.substr(0, 80);
}

class PageRequests : public ::testing::Test {
 protected:
  PageRequests() {
    config.origin = "vendrilo://app";
    const auto* index = PageFileTable(embeddedPageFiles()).find("/index.html");
    files = {*index, PackedPageFile{"/damaged.js", kDamaged, 100}};
    config.pageFiles = PageFileTable(files);
  }

  // Answers `request` as a backend would, with the view's bridge unless `withBridge` is
  // false; `bodyRead` counts the body's bytes handed over.
  Answer answer(const Request& request, bool withBridge = true,
                std::size_t maxBodySize = kMaxBytesCallSize) {
    PageRequest page{request.uri, request.method, {}, {}};
    page.header = [&](std::string_view name) -> std::optional<std::string> {
      const auto it = request.headers.find(name);
      if (it == request.headers.end()) return std::nullopt;
      return it->second;
    };
    std::size_t at = 0;
    if (request.body) {
      page.readBody = [&](std::span<std::uint8_t> into) -> std::optional<std::size_t> {
        if (request.bodyUnreadable) return std::nullopt;
        const std::size_t count = std::min(into.size(), request.body->size() - at);
        std::copy_n(request.body->begin() + static_cast<std::ptrdiff_t>(at), count, into.begin());
        at += count;
        return count;
      };
    }
    const BridgeEndpoint bridge{dispatch, {"main", "vendrilo://app/index.html"}};
    std::optional<Answer> given;
    answerPageRequest(
        config, page, withBridge ? &bridge : nullptr,
        [&](PageResponse response) {
          EXPECT_FALSE(given) << "answered twice";
          given = Answer{response.status,
                         std::string(response.reason),
                         std::string(response.contentType),
                         {response.body.begin(), response.body.end()}};
        },
        maxBodySize);
    bodyRead = at;
    EXPECT_TRUE(given) << "not answered";
    return given.value_or(Answer{});
  }

  static Answer failure(int status, const char* reason) {
    return Answer{status, reason, "text/plain", ""};
  }

  AppConfig config;
  std::vector<PackedPageFile> files;
  FakeBridgePorts services;
  WritePermission permission;
  BridgeDispatch dispatch{
      PermissionSet::forApp("vendrilo://app"), kToken, permission, {services, services}};
  std::size_t bodyRead = 0;
};

TEST_F(PageRequests, AnswerPageFilesAtTheAppOriginOnly) {
  const auto index = sourcePageFile("index.html");
  const Answer page{200, "OK", "text/html", {index.begin(), index.end()}};
  const Answer notFound = failure(404, "Not Found");
  const struct {
    const char* uri;
    Answer expected;
  } cases[] = {
      {"vendrilo://app/index.html", page},
      {"vendrilo://app/index.html?v=2#top", page},
      {"vendrilo://app/index.html#top?v=2", page},
      {"vendrilo://app/missing.js", notFound},
      {"vendrilo://app/", notFound},
      {"vendrilo://app/damaged.js", failure(500, "Internal Error")},
      {"vendrilo://other/index.html", notFound},
      {"vendrilo://app.example/index.html", notFound},
      {"vendrilo://appindex.html", notFound},
      {"https://app/index.html", notFound},
      {"vendrilo://app", notFound},
  };
  for (const auto& [uri, expected] : cases) EXPECT_EQ(answer({uri}), expected) << uri;
}

TEST_F(PageRequests, ABytesCallGoesToTheBridgeWithItsBody) {
  const Answer written{200, "OK", "application/json", R"({"ok":true,"value":null})"};
  EXPECT_EQ(answer({"vendrilo://app/__bridge/call",
                    "POST",
                    {{"X-Bridge-Call", encodedCall("fs.writeFile", {{"path", "/k/a.json"}})}},
                    std::string("{\"a\":\"\xc4\x85\"}\0\xff", 12)}),
            written);
  ASSERT_EQ(services.writes.size(), 1u);
  EXPECT_EQ(services.writes[0].first, "/k/a.json");
  EXPECT_EQ(services.writes[0].second, bytesOf(std::string("{\"a\":\"\xc4\x85\"}\0\xff", 12)));

  // An answer of bytes comes as they are; a refusal as the reply's text.
  EXPECT_EQ(answer({"vendrilo://app/__bridge/call?x#y",
                    "POST",
                    {{"X-Bridge-Call", encodedCall("safetyCopies.read",
                                                   {{"name", "kopia_2026-03-07_09-05-03.json"}})}},
                    ""}),
            (Answer{200, "OK", "application/octet-stream", "{}\xc5\x82"}));
  EXPECT_EQ(answer({"vendrilo://app/__bridge/call",
                    "POST",
                    {{"X-Bridge-Call", encodedCall("fs.readFile", {{"path", "/etc/hostname"}})}}}),
            (Answer{200, "OK", "application/json",
                    R"({"error":"operation not permitted: fs.readFile","ok":false})"}));
  EXPECT_EQ(
      answer({"vendrilo://app/__bridge/call", "POST", {{"X-Bridge-Call", "%7B%zz"}}, "x"}),
      (Answer{200, "OK", "application/json", R"({"error":"invalid bridge call","ok":false})"}));
  EXPECT_EQ(services.writes.size(), 1u);
}

TEST_F(PageRequests, ABytesCallIsRefusedBeforeTheBridgeSeesIt) {
  const auto header = encodedCall("fs.writeFile", {{"path", "/k/a.json"}});
  const std::string call = "vendrilo://app/__bridge/call";
  EXPECT_EQ(answer({call, "POST", {}, "x"}), failure(403, "Forbidden"));
  EXPECT_EQ(answer({call, "POST", {{"X-Bridge-Call", header}}, "x"}, false),
            failure(403, "Forbidden"));
  EXPECT_EQ(answer({call, "POST", {{"X-Bridge-Call", header}}, "x", true}),
            failure(400, "Bad Request"));
  // Not a call: the path of no page file.
  EXPECT_EQ(answer({call, "GET", {{"X-Bridge-Call", header}}}), failure(404, "Not Found"));
  EXPECT_EQ(answer({"vendrilo://other/__bridge/call", "POST", {{"X-Bridge-Call", header}}, "x"}),
            failure(404, "Not Found"));

  // A body over the limit is refused before the rest of it is read.
  const std::string large(1 << 20, 'x');
  EXPECT_EQ(answer({call, "POST", {{"X-Bridge-Call", header}}, large}, true, 100 * 1024),
            failure(413, "Content Too Large"));
  EXPECT_LT(bodyRead, 200u * 1024);
  // Up to the limit, it is taken whole.
  EXPECT_EQ(answer({call, "POST", {{"X-Bridge-Call", header}}, large}, true, large.size()).status,
            200);
  ASSERT_EQ(services.writes.size(), 1u);
  EXPECT_EQ(services.writes[0].second.size(), large.size());
}

}  // namespace
}  // namespace vendrilo
