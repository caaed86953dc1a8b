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

// Counts the objects directly inside a list as the parser meets them, building nothing:
// a large register's list would otherwise be built whole only to be counted.
class ListRecords final : public nlohmann::json_sax<json> {
 public:
  std::size_t count = 0;
  bool list = false;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    if (depth_++ == 1 && list) ++count;
    return true;
  }
  bool key(string_t&) override { return true; }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_++ == 0) list = true;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  std::size_t depth_ = 0;
};

// The records in the stored text of `key`: the objects its list holds; none when it is
// absent, not JSON or no list.
std::size_t recordsIn(const json& backup, const char* key) {
  const auto it = backup.find(key);
  if (it == backup.end()) return 0;
  ListRecords records;
  if (!json::sax_parse(it->get_ref<const std::string&>(), &records)) return 0;
  return records.list ? records.count : 0;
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
  records.clients = recordsIn(backup, kClientsKey);
  records.units = recordsIn(backup, kUnitsKey);
  records.company = holdsText(storedValue(backup, kCompanyKey));
  return records;
}

}  // namespace vendrilo
