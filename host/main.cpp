// vendrilo-serwis: one window showing the embedded page.

#include <iostream>

#include "page_files.hpp"
#include "service.hpp"
#include "services.hpp"
#include "startup.hpp"
#include "wkg_backend.hpp"

int main() {
  vendrilo::ServiceRegistry services;
  vendrilo::registerServices(services);
  vendrilo::WkgBackend backend;
  return vendrilo::runHost(services, backend,
                           vendrilo::PageFileTable(vendrilo::embeddedPageFiles()), std::cerr);
}
