#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vendrilo {

// One page file as stored in the program: brotli bytes and the size they decompress to.
struct PackedPageFile {
  std::string_view path;  // as the page requests it, e.g. "/index.html"
  std::span<const std::uint8_t> compressed;
  std::size_t originalSize = 0;
};

// A page file found and decompressed.
struct PageFile {
  std::vector<std::uint8_t> bytes;
  std::string_view mimeType;
};

// A request the page files cannot answer: not among them (404), or stored damaged (500).
struct PageFileError {
  int status = 404;
  std::string reason;
};

using PageFileAnswer = std::variant<PageFile, PageFileError>;

// The read-only table of page files, keyed by path. Files are decompressed anew on
// every request; nothing is cached.
class PageFileTable {
 public:
  PageFileTable() = default;
  explicit PageFileTable(std::span<const PackedPageFile> files) : files_(files) {}

  // `path` is the request's path without query or fragment.
  [[nodiscard]] PageFileAnswer lookup(std::string_view path) const;
  [[nodiscard]] const PackedPageFile* find(std::string_view path) const;
  [[nodiscard]] std::span<const PackedPageFile> files() const { return files_; }

 private:
  std::span<const PackedPageFile> files_;
};

// The page files compiled into this program (generated at build time from page/).
std::span<const PackedPageFile> embeddedPageFiles();

}  // namespace vendrilo
