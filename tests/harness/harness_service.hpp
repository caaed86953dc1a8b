#pragma once

#include <memory>

#include "command_table.hpp"
#include "control_channel.hpp"
#include "harness_context.hpp"
#include "service.hpp"

namespace vendrilo::harness {

// The test host's own service, registered after the program's: once the main window's
// view exists it opens the control channel, answers commands from `commands`, and
// announces {"event":"ready"} each time the page has finished loading.
class HarnessService final : public Service {
 public:
  HarnessService(CommandTable& commands, HarnessContext& context)
      : commands_(commands), context_(context) {}

  [[nodiscard]] std::string_view name() const override { return "harness"; }
  void init(Application& app) override { context_.app = &app; }
  void attach(WebView& view) override;

 private:
  CommandTable& commands_;
  HarnessContext& context_;
  std::unique_ptr<ControlChannel> channel_;
};

// eval, window, resize, draws, mailto, systemMail and close.
void addCoreCommands(CommandTable& commands, HarnessContext& context);

}  // namespace vendrilo::harness
