#pragma once

// What the host tests ask of the system they run on, for POSIX and Windows alike.

#include <cstddef>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "windows_api.hpp"
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace test_system {

// Whether the tests run under wine, which stands in for Windows here but does not make
// links, short names, streams or access rules as Windows does.
inline bool runningUnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

// The stack size of the calling thread.
inline std::size_t currentStackSize() {
#ifdef _WIN32
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  ::GetCurrentThreadStackLimits(&low, &high);
  return static_cast<std::size_t>(high - low);
#else
  pthread_attr_t attributes;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  }
  return size;
#endif
}

// The 8.3 short form of an existing path ("C:\\PROGRA~1"), or empty where the system
// has none for it.
inline std::string shortFormOf(const std::filesystem::path& path) {
#ifdef _WIN32
  std::wstring buffer(MAX_PATH, L'\0');
  const DWORD length =
      ::GetShortPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) return {};
  buffer.resize(length);
  return vendrilo::windows::narrow(buffer);
#else
  (void)path;
  return {};
#endif
}

// Why a test of symlinks cannot run faithfully here; empty when it can. A link is made
// in `folder` to find out.
inline std::string whyNoSymlinks(const std::filesystem::path& folder) {
  if (runningUnderWine()) return "wine does not make Windows symlinks as Windows does";
  std::error_code error;
  const auto probe = folder / "symlink-probe";
  std::filesystem::create_directory_symlink(folder, probe, error);
  if (error) return "symlinks cannot be made here: " + error.message();
  std::filesystem::remove(probe, error);
  return {};
}

// Makes a file or folder refuse changes even from this process (on Linux the immutable
// attribute, since permission bits do not stop root; on Windows the read-only
// attribute, which guards files only: a folder would need an access rule), or lifts
// that. False where it cannot be done, or where the system does not hold to it (wine
// run by root lets root write a read-only file).
inline bool setUnchangeable(const std::filesystem::path& path, bool on) {
#ifdef _WIN32
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  const DWORD wanted =
      on ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  if (!::SetFileAttributesW(path.c_str(), wanted)) return false;
  if (!on) return true;
  vendrilo::windows::UniqueHandle probe(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                      nullptr, OPEN_EXISTING, 0, nullptr));
  if (!probe) return true;
  probe.reset();
  ::SetFileAttributesW(path.c_str(), attributes);
  return false;
#else
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
#endif
}

// System failures as the file write meets them, each with the code that the system
// calls report (errno, GetLastError) and the text the system gives for it.
enum class Failure { noSpace, ioError, isFolder, refused };

inline int codeOf(Failure failure) {
#ifdef _WIN32
  switch (failure) {
    case Failure::noSpace:
      return ERROR_DISK_FULL;
    case Failure::ioError:
      return ERROR_WRITE_FAULT;
    case Failure::isFolder:
    case Failure::refused:
      return ERROR_ACCESS_DENIED;
  }
#else
  switch (failure) {
    case Failure::noSpace:
      return ENOSPC;
    case Failure::ioError:
      return EIO;
    case Failure::isFolder:
      return EISDIR;
    case Failure::refused:
      return EPERM;
  }
#endif
  return 0;
}

inline std::string textOf(Failure failure) {
#ifdef _WIN32
  return vendrilo::windows::errorText(static_cast<DWORD>(codeOf(failure)));
#else
  switch (failure) {
    case Failure::noSpace:
      return "No space left on device";
    case Failure::ioError:
      return "Input/output error";
    case Failure::isFolder:
      return "Is a directory";
    case Failure::refused:
      return "Operation not permitted";
  }
  return {};
#endif
}

// Sets the failure as a system call that failed would.
inline void raise(Failure failure) {
#ifdef _WIN32
  ::SetLastError(static_cast<DWORD>(codeOf(failure)));
#else
  errno = codeOf(failure);
#endif
}

}  // namespace test_system
