#pragma once

namespace vendrilo {

class ServiceRegistry;

// Registers the program's services in their start-up order.
void registerServices(ServiceRegistry& services);

}  // namespace vendrilo
