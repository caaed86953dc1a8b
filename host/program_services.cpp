#include "program_services.hpp"

#include "service.hpp"
#ifdef _WIN32
#include "wv2_dialog_service.hpp"
#else
#include "wkg_dialog_service.hpp"
#endif

namespace vendrilo {

void registerProgramServices(ServiceRegistry& services) {
  // In this order: the file service, then the dialog service with its page script.
  registerFileAndDialogServices(services);
}

}  // namespace vendrilo
