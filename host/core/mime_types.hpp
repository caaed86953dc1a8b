#pragma once

#include <string_view>

namespace vendrilo {

// The content type a page file is served with, chosen by its extension
// (case-insensitive). Module scripts only run when served as "text/javascript".
// Unknown extensions are "application/octet-stream".
std::string_view mimeTypeFor(std::string_view path);

}  // namespace vendrilo
