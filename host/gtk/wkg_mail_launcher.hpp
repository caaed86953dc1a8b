#pragma once

#include "platform.hpp"

namespace vendrilo {

// Opens mailto: addresses in the user's default mail program.
class WkgSystemMailLauncher final : public MailLauncher {
 public:
  bool launch(const std::string& uri) override;
};

}  // namespace vendrilo
