#pragma once

#include "command_table.hpp"
#include "harness_context.hpp"

namespace vendrilo {
class ServiceRegistry;
}

namespace vendrilo::harness {

// Registers the program's services as the test host runs them (the file service, then
// the dialog service, with test doubles where they meet the user) and adds the commands
// that drive those doubles and the other parts of the program (printing).
void registerTestServices(ServiceRegistry& services, CommandTable& commands,
                          HarnessContext& context);

}  // namespace vendrilo::harness
