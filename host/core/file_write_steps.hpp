#pragma once

// What the file write of each system (file_write_posix.cpp, file_write_windows.cpp)
// shares: its error texts and the name of its temporary file.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "file_write.hpp"
#include "write_permission.hpp"

namespace vendrilo::file_write_steps {

std::string forbidden(std::string_view path);
std::string openFailure(std::string_view path, std::string_view reason);
std::string writeFailure(std::string_view path, std::string_view reason);

// A fresh hidden name for the temporary file beside the target.
std::string temporaryName();

// Writes `bytes` to a temporary file in the target's folder and puts it in the target's
// place; `path` is the path as given, for the error texts.
FileWriteResult replaceFile(const WriteTarget& target, std::string_view path,
                            std::span<const std::uint8_t> bytes, const FileWriteIo& io);

}  // namespace vendrilo::file_write_steps
