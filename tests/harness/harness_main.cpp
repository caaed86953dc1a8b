// vendrilo-serwis-test-host: the program as the host tests drive it. The same backend
// and start-up, with the mail launcher and the dialogs swapped for recorders, the page's
// console on stderr, and commands taken on stdin (see tests/README.md).

#include <iostream>

#include "control_channel.hpp"
#include "harness_service.hpp"
#include "page_files.hpp"
#include "startup.hpp"
#include "test_services.hpp"
#include "wkg_backend.hpp"

int main() {
  using namespace vendrilo;
  harness::ControlChannel::claimStdout();

  harness::HarnessContext context;
  harness::CommandTable commands;
  harness::addCoreCommands(commands, context);

  ServiceRegistry services;
  harness::registerTestServices(services, commands, context);
  services.add(std::make_unique<harness::HarnessService>(commands, context));

  WkgBackend backend({.mailLauncher = context.mail, .pageConsoleToStderr = true});
  return runHost(services, backend, PageFileTable(embeddedPageFiles()), std::cerr);
}
