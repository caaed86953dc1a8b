#include <algorithm>

#include "file_write.hpp"
#include "file_write_steps.hpp"
#include "path_rules.hpp"
#include "windows_api.hpp"

namespace vendrilo {
namespace file_write_steps {
namespace {

std::string lastErrorText() { return windows::errorText(::GetLastError()); }

std::wstring childPath(const std::wstring& folder, const std::wstring& name) {
  return folder.ends_with(L'\\') ? folder + name : folder + L'\\' + name;
}

bool isReparsePoint(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  return !::GetFileInformationByHandle(handle, &info) ||
         (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

FileWriteResult replaceFile(const WriteTarget& target, std::string_view path,
                            std::span<const std::uint8_t> bytes, const FileWriteIo& io) {
  const auto name = windows::widen(target.name);
  if (!name) return {forbidden(path)};

  // The folder stays open until the new file is in place, shared for everything but
  // deletion, so it cannot be renamed, removed or swapped for a link meanwhile. Its
  // final path shows that nothing on the way was swapped for a link since it was chosen.
  const std::wstring folderPath = windows::literalPath(target.folder);
  windows::UniqueHandle folder(
      ::CreateFileW(folderPath.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!folder) return {openFailure(path, lastErrorText())};
  const auto finalFolder = windows::finalPathOf(folder.get());
  if (isReparsePoint(folder.get()) || !finalFolder ||
      !path_rules::sameFolder(*finalFolder, target.folder)) {
    return {forbidden(path)};
  }

  const std::wstring targetPath = childPath(folderPath, *name);
  windows::UniqueHandle existing(
      ::CreateFileW(targetPath.c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (existing) {
    // A symlink or junction is refused, not followed.
    if (isReparsePoint(existing.get())) return {forbidden(path)};
    existing.reset();
    // The file is replaced, not written in place; still, one that could not be opened
    // for writing (read-only, a folder, locked) must not be replaced behind the user's back.
    windows::UniqueHandle probe(::CreateFileW(
        targetPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!probe) return {openFailure(path, lastErrorText())};
  } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
    return {openFailure(path, lastErrorText())};
  }

  std::wstring temporaryPath;
  windows::UniqueHandle file;
  for (int attempt = 0; attempt < 8 && !file; ++attempt) {
    temporaryPath = childPath(folderPath, *windows::widen(temporaryName()));
    file.adopt(::CreateFileW(temporaryPath.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!file) return {openFailure(path, lastErrorText())};

  // The error text is taken before closing and deleting set the last error anew.
  auto discard = [&](std::string error) {
    file.reset();
    ::DeleteFileW(temporaryPath.c_str());
    return FileWriteResult{std::move(error)};
  };

  std::size_t written = 0;
  while (written < bytes.size()) {
    const auto n = io.write(file.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0) return discard(writeFailure(path, lastErrorText()));
    if (n == 0) return discard(writeFailure(path, windows::errorText(ERROR_WRITE_FAULT)));
    written += static_cast<std::size_t>(n);
  }
  if (io.sync(file.get()) != 0) return discard(writeFailure(path, lastErrorText()));
  if (const DWORD error = file.reset(); error != 0) {
    return discard(writeFailure(path, windows::errorText(error)));
  }
  if (!::MoveFileExW(temporaryPath.c_str(), targetPath.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return discard(writeFailure(path, lastErrorText()));
  }
  return {};
}

}  // namespace file_write_steps

FileWriteIo FileWriteIo::system() {
  return FileWriteIo{
      [](NativeFile file, const void* data, std::size_t size) -> std::ptrdiff_t {
        // WriteFile takes at most a DWORD at a time; the caller loops.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr)) return -1;
        return static_cast<std::ptrdiff_t>(written);
      },
      [](NativeFile file) { return ::FlushFileBuffers(file) ? 0 : -1; },
  };
}

}  // namespace vendrilo
