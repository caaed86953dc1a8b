// vendrilo-serwis: one window showing the embedded page.

#include <iostream>

#include "page_files.hpp"
#include "program_services.hpp"
#include "service.hpp"
#include "startup.hpp"
#ifdef _WIN32
#include "wv2_backend.hpp"
using ProgramBackend = vendrilo::Wv2Backend;
#else
#include "wkg_backend.hpp"
using ProgramBackend = vendrilo::WkgBackend;
#endif

int main() {
  vendrilo::ServiceRegistry services;
  vendrilo::registerProgramServices(services);
  ProgramBackend backend;
  return vendrilo::runHost(services, backend,
                           vendrilo::PageFileTable(vendrilo::embeddedPageFiles()), std::cerr);
}
