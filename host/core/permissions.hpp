#pragma once

#include <set>
#include <string>
#include <string_view>

#include "bridge_names.hpp"

namespace vendrilo {

// Where a bridge call came from, as the platform sees it (not as the page claims it).
struct CallSource {
  std::string windowLabel;
  std::string origin;
};

// The operations granted to one window for pages from one origin. Everything
// not listed is refused, for every window and origin.
class PermissionSet {
 public:
  PermissionSet(std::string windowLabel, std::string origin,
                std::set<std::string, std::less<>> ops);

  // The set the program ships with: window `main`, the app origin only, the three
  // dialogs, the writing file operations, the safety copies and the name of the next print.
  static PermissionSet forApp(std::string appOrigin);

  [[nodiscard]] bool allows(const CallSource& source, std::string_view op) const;

  [[nodiscard]] const std::string& windowLabel() const { return windowLabel_; }
  [[nodiscard]] const std::string& origin() const { return origin_; }

 private:
  std::string windowLabel_;
  std::string origin_;
  std::set<std::string, std::less<>> ops_;
};

// The text a refused call rejects with; it names the operation.
std::string refusalText(std::string_view op);

// The origin ("scheme://host[:port]") of a URI, lower-cased scheme and host; empty
// when the URI has no authority part.
std::string originOf(std::string_view uri);

}  // namespace vendrilo
