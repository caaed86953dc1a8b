#include <array>

#include "data_folder.hpp"
#include "windows_api.hpp"

namespace vendrilo::data_folder_system {
namespace {

DataFolderState failure(DWORD error) {
  const auto problem = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL
                           ? DataFolderState::Problem::full
                       : error == ERROR_WRITE_PROTECT ? DataFolderState::Problem::readOnly
                                                      : DataFolderState::Problem::notWritable;
  return {problem, windows::errorText(error), {}, {}};
}

}  // namespace

bool readOnlyVolume(const std::filesystem::path& folder) {
  wchar_t root[MAX_PATH + 1] = {};
  if (!::GetVolumePathNameW(folder.c_str(), root, MAX_PATH)) return false;
  DWORD flags = 0;
  return ::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
         (flags & FILE_READ_ONLY_VOLUME) != 0;
}

DataFolderState probeWrite(const std::filesystem::path& folder, const std::string& name) {
  const std::wstring path = (folder / name).wstring();
  windows::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY,
                                           nullptr));
  if (!file) return failure(::GetLastError());
  // As much as a small save; a disk with less room than this fails here.
  const std::array<char, 4096> block{};
  DWORD error = 0;
  DWORD written = 0;
  if (!::WriteFile(file.get(), block.data(), static_cast<DWORD>(block.size()), &written, nullptr)) {
    error = ::GetLastError();
  } else if (written != block.size()) {
    error = ERROR_DISK_FULL;
  } else if (!::FlushFileBuffers(file.get())) {
    error = ::GetLastError();
  }
  file.reset();
  if (!::DeleteFileW(path.c_str()) && error == 0) error = ::GetLastError();
  return error == 0 ? DataFolderState{} : failure(error);
}

}  // namespace vendrilo::data_folder_system
