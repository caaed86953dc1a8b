#include "print_settings.hpp"

#include <array>
#include <string_view>

namespace vendrilo {

namespace {

// Chosen for one document: the next protocol starts again from one whole copy.
constexpr std::array<std::string_view, 4> kPerDocumentKeys = {
    "n-copies",
    "print-pages",
    "page-ranges",
    "page-set",
};

}  // namespace

PrintSettingsMap nextPrintSettings(const PrintSettingsMap& lastUsed,
                                   const PrintSettingsMap& preset) {
  PrintSettingsMap next = lastUsed;
  for (const std::string_view key : kPerDocumentKeys) {
    if (const auto found = next.find(key); found != next.end()) next.erase(found);
  }
  for (const auto& [key, value] : preset) next.insert_or_assign(key, value);
  return next;
}

}  // namespace vendrilo
