#include "page_files.hpp"

#include "brotli_decode.hpp"
#include "mime_types.hpp"

namespace vendrilo {

const PackedPageFile* PageFileTable::find(std::string_view path) const {
  for (const auto& file : files_) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

PageFileAnswer PageFileTable::lookup(std::string_view path) const {
  const PackedPageFile* file = find(path);
  if (!file) return PageFileError{404, "not found: " + std::string(path)};
  auto bytes = brotliDecompress(file->compressed, file->originalSize);
  if (!bytes) return PageFileError{500, "damaged page file: " + std::string(path)};
  return PageFile{std::move(*bytes), mimeTypeFor(path)};
}

}  // namespace vendrilo
