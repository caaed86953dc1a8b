#include "services.hpp"

#include "service.hpp"
#include "wkg_host_services.hpp"

namespace vendrilo {

void registerServices(ServiceRegistry& services) {
  // In this order: the file service, then the dialog service with its page script.
  registerHostServices(services);
}

}  // namespace vendrilo
