#include "wkg_single_instance.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <utility>

#include "identity.hpp"
#include "single_instance.hpp"

namespace vendrilo {

namespace {

constexpr const char* kLockName = "program.lock";
constexpr const char* kSocketName = "program.socket";

// The socket's address; false when its path does not fit into one.
bool socketAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  return true;
}

// Asks the program that holds the lock to bring its window to the front: a connection
// is the whole request. Nothing is written, as the other side may already have closed it.
bool askToPresent(const std::string& path) {
  sockaddr_un address{};
  if (!socketAddress(path, address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool asked = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return asked;
}

}  // namespace

std::unique_ptr<WkgSingleInstance> WkgSingleInstance::claim(const std::string& folder,
                                                            bool& presented, std::string& error) {
  presented = false;
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string lockPath = folder + "/" + kLockName;
  const std::string socketPath = folder + "/" + kSocketName;
  const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::cerr << kProductName << ": no lock on the data folder (" << std::strerror(errno)
              << "); another start could open the same records\n";
    return std::unique_ptr<WkgSingleInstance>(new WkgSingleInstance(-1, socketPath));
  }
  // The lock goes with the process, however it ends; a crash leaves nothing to clear.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    presented = askToPresent(socketPath);
    error = alreadyRunningError(presented);
    return nullptr;
  }
  auto instance = std::unique_ptr<WkgSingleInstance>(new WkgSingleInstance(fd, socketPath));
  instance->listen();
  return instance;
}

WkgSingleInstance::WkgSingleInstance(int lockFd, std::string socketPath)
    : lockFd_(lockFd), socketPath_(std::move(socketPath)) {}

WkgSingleInstance::~WkgSingleInstance() {
  if (watch_) g_source_remove(watch_);
  if (listenFd_ >= 0) {
    close(listenFd_);
    unlink(socketPath_.c_str());
  }
  if (lockFd_ >= 0) close(lockFd_);
}

void WkgSingleInstance::listen() {
  sockaddr_un address{};
  if (!socketAddress(socketPath_, address)) return;
  // Left by a program that was killed; only the lock's holder gets here.
  unlink(socketPath_.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 4) != 0) {
    close(fd);
    return;
  }
  chmod(socketPath_.c_str(), 0600);
  listenFd_ = fd;
  watch_ = g_unix_fd_add(fd, G_IO_IN, onConnection, this);
}

gboolean WkgSingleInstance::onConnection(gint fd, GIOCondition /*condition*/, gpointer data) {
  auto* self = static_cast<WkgSingleInstance*>(data);
  // A connection can only ask for the window.
  const int connection = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection >= 0) {
    close(connection);
    if (self->present_) self->present_();
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace vendrilo
