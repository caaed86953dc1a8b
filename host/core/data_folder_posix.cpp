#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "data_folder.hpp"

namespace vendrilo::data_folder_system {
namespace {

DataFolderState failure(int error) {
  const auto problem = error == ENOSPC || error == EDQUOT ? DataFolderState::Problem::full
                       : error == EROFS                   ? DataFolderState::Problem::readOnly
                                                          : DataFolderState::Problem::notWritable;
  return {problem, std::strerror(error), {}, {}};
}

}  // namespace

bool readOnlyVolume(const std::filesystem::path& folder) {
  struct statvfs volume {};
  return ::statvfs(folder.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0;
}

DataFolderState probeWrite(const std::filesystem::path& folder, const std::string& name) {
  const std::string path = (folder / name).string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return failure(errno);
  // As much as a small save; a disk with less room than this fails here.
  const std::array<char, 4096> block{};
  int error = 0;
  std::size_t written = 0;
  while (written < block.size() && error == 0) {
    const auto n = ::write(fd, block.data() + written, block.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      error = errno;
    } else if (n == 0) {
      error = EIO;
    }
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (::unlink(path.c_str()) != 0 && error == 0) error = errno;
  return error == 0 ? DataFolderState{} : failure(error);
}

}  // namespace vendrilo::data_folder_system
