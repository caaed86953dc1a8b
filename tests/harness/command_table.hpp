#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace vendrilo::harness {

using Json = nlohmann::json;

// The answer to one command, given once, now or later, on the main thread:
//   {"id":<id>,"ok":true,"value":<json>}  or  {"id":<id>,"ok":false,"error":"..."}
class Reply {
 public:
  using Send = std::function<void(const Json& line)>;
  Reply(Json id, Send send) : id_(std::move(id)), send_(std::move(send)) {}

  void ok(Json value = nullptr) const;
  void fail(const std::string& error) const;

 private:
  Json id_;
  Send send_;
};

// A command gets the whole request object ({"id":..,"cmd":..,...}) and answers through
// `reply`. An exception thrown before it answers becomes a failure.
using CommandHandler = std::function<void(const Json& request, const Reply& reply)>;

class CommandTable {
 public:
  void add(const std::string& name, CommandHandler handler);
  // Runs the request's command; an unknown command fails.
  void run(const Json& request, const Reply& reply) const;

 private:
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

}  // namespace vendrilo::harness
