#include "test_services.hpp"

#include "print_commands.hpp"
#include "service_doubles.hpp"

namespace vendrilo::harness {

void registerTestServices(ServiceRegistry& services, CommandTable& commands,
                          HarnessContext& context) {
  // In the program's order: the file service, then the dialog service.
  registerServiceDoubles(services, commands, context);
  addPrintCommands(commands);
}

}  // namespace vendrilo::harness
