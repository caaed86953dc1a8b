#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vendrilo {

// What a backup file of the page's store holds, as far as the host needs to know: how
// many records, and whether there is anything in it at all.
struct BackupRecords {
  std::size_t clients = 0;
  std::size_t units = 0;
  bool company = false;  // the company card holds some text

  [[nodiscard]] std::size_t count() const { return clients + units + (company ? 1 : 0); }
  [[nodiscard]] bool empty() const { return count() == 0; }
};

// The records of a backup file's bytes: a JSON object whose members are all text, as
// the page writes it. Nothing when the bytes are no such file (a damaged copy).
std::optional<BackupRecords> backupRecords(std::span<const std::uint8_t> bytes);

}  // namespace vendrilo
