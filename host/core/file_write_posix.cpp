#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_write.hpp"
#include "file_write_steps.hpp"

namespace vendrilo {
namespace file_write_steps {
namespace {

std::string systemText(int error) { return std::strerror(error); }

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  [[nodiscard]] int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Takes a new descriptor, closing the old one.
  void adopt(int fd) {
    reset();
    fd_ = fd;
  }
  // Closes now and reports the error close gave (0 when none).
  int reset() {
    int result = 0;
    if (fd_ >= 0 && ::close(fd_) != 0) result = errno;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

}  // namespace

FileWriteResult replaceFile(const WriteTarget& target, std::string_view path,
                            std::span<const std::uint8_t> bytes, const FileWriteIo& io) {
  // Everything below goes through the folder's descriptor, so the folder cannot be
  // swapped for another place between the check and the write.
  Fd folder(::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder) return {openFailure(path, systemText(errno))};

  const char* name = target.name.c_str();
  struct stat existing {};
  bool exists = false;
  if (::fstatat(folder.get(), name, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    exists = true;
    if (S_ISLNK(existing.st_mode)) return {forbidden(path)};
    if (S_ISDIR(existing.st_mode)) return {openFailure(path, systemText(EISDIR))};
    if (!S_ISREG(existing.st_mode)) return {openFailure(path, "not a regular file")};
    // The file is replaced, not written in place; still, one that could not be opened
    // for writing (read-only, immutable) must not be replaced behind the user's back.
    Fd probe(::openat(folder.get(), name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!probe) return {openFailure(path, systemText(errno))};
  } else if (errno != ENOENT) {
    return {openFailure(path, systemText(errno))};
  }

  std::string temporary;
  Fd file;
  for (int attempt = 0; attempt < 8 && !file; ++attempt) {
    temporary = temporaryName();
    file.adopt(::openat(folder.get(), temporary.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file && errno != EEXIST) break;
  }
  if (!file) return {openFailure(path, systemText(errno))};

  auto discard = [&](std::string error) {
    file.reset();
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    return FileWriteResult{std::move(error)};
  };

  if (exists) {
    // Keep the replaced file's owner and mode; failing that is no reason to give up.
    (void)::fchown(file.get(), existing.st_uid, existing.st_gid);
    (void)::fchmod(file.get(), existing.st_mode & 07777);
  }

  std::size_t written = 0;
  while (written < bytes.size()) {
    const auto n = io.write(file.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return discard(writeFailure(path, systemText(errno)));
    }
    if (n == 0) return discard(writeFailure(path, systemText(EIO)));
    written += static_cast<std::size_t>(n);
  }
  if (io.sync(file.get()) != 0) return discard(writeFailure(path, systemText(errno)));
  if (const int error = file.reset(); error != 0) {
    return discard(writeFailure(path, systemText(error)));
  }

  if (::renameat(folder.get(), temporary.c_str(), folder.get(), name) != 0) {
    return discard(writeFailure(path, systemText(errno)));
  }
  (void)::fsync(folder.get());
  return {};
}

}  // namespace file_write_steps

FileWriteIo FileWriteIo::system() {
  return FileWriteIo{
      [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
      [](int fd) { return ::fsync(fd); },
  };
}

}  // namespace vendrilo
