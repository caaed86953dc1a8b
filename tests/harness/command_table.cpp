#include "command_table.hpp"

#include <exception>
#include <stdexcept>

namespace vendrilo::harness {

void Reply::ok(Json value) const {
  send_(Json{{"id", id_}, {"ok", true}, {"value", std::move(value)}});
}

void Reply::fail(const std::string& error) const {
  send_(Json{{"id", id_}, {"ok", false}, {"error", error}});
}

void CommandTable::add(const std::string& name, CommandHandler handler) {
  if (!handlers_.emplace(name, std::move(handler)).second) {
    throw std::logic_error("harness command added twice: " + name);
  }
}

void CommandTable::run(const Json& request, const Reply& reply) const {
  const auto name = request.value("cmd", std::string());
  const auto handler = handlers_.find(name);
  if (handler == handlers_.end()) {
    reply.fail("unknown command: " + name);
    return;
  }
  try {
    handler->second(request, reply);
  } catch (const std::exception& error) {
    reply.fail(error.what());
  }
}

}  // namespace vendrilo::harness
