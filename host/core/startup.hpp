#pragma once

#include <iosfwd>

#include "page_files.hpp"

namespace vendrilo {

class Backend;
class ServiceRegistry;

// Runs the program with services already registered (file service first, then the
// dialog service): builds the configuration on its own thread, creates the application,
// initialises the services in their order, opens the configured windows and runs the
// event loop. Returns the exit status; a program that cannot start writes one line to
// `errors` and returns 101 without showing a window.
int runHost(ServiceRegistry& services, Backend& backend, PageFileTable pageFiles,
            std::ostream& errors);

}  // namespace vendrilo
