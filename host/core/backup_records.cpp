#include "backup_records.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace vendrilo {
namespace {

using nlohmann::json;

// The page's storage keys; stored data and every backup carry them, so they never change.
constexpr const char* kClientsKey = "serwis_klienci_v1";
constexpr const char* kUnitsKey = "serwis_urzadzen_lista_v1";
constexpr const char* kCompanyKey = "serwis_dane_firmy_v1";

// The stored text of `key`, parsed; null when absent or not JSON.
json storedValue(const json& backup, const char* key) {
  const auto it = backup.find(key);
  if (it == backup.end()) return nullptr;
  return json::parse(it->get_ref<const std::string&>(), nullptr, false);
}

std::size_t recordsIn(const json& list) {
  if (!list.is_array()) return 0;
  std::size_t count = 0;
  for (const auto& entry : list) {
    if (entry.is_object()) ++count;
  }
  return count;
}

bool holdsText(const json& company) {
  if (!company.is_object()) return false;
  for (const auto& [name, value] : company.items()) {
    if (!value.is_string()) {
      if (!value.is_null()) return true;
      continue;
    }
    if (value.get_ref<const std::string&>().find_first_not_of(" \t\r\n") != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<BackupRecords> backupRecords(std::span<const std::uint8_t> bytes) {
  const json backup = json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (!backup.is_object()) return std::nullopt;
  for (const auto& [name, value] : backup.items()) {
    if (!value.is_string()) return std::nullopt;
  }
  BackupRecords records;
  records.clients = recordsIn(storedValue(backup, kClientsKey));
  records.units = recordsIn(storedValue(backup, kUnitsKey));
  records.company = holdsText(storedValue(backup, kCompanyKey));
  return records;
}

}  // namespace vendrilo
