#include "services.hpp"

#include "service.hpp"

namespace vendrilo {

void registerServices(ServiceRegistry& /*services*/) {
  // In this order: the file service, then the dialog service with its page script.
}

}  // namespace vendrilo
