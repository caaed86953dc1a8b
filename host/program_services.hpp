#pragma once

namespace vendrilo {

class ServiceRegistry;

// Registers the program's services in their start-up order.
void registerProgramServices(ServiceRegistry& services);

}  // namespace vendrilo
