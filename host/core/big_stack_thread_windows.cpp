#include <windows.h>

#include "big_stack_thread.hpp"
#include "windows_api.hpp"

namespace vendrilo {

namespace {

DWORD WINAPI runWork(LPVOID argument) {
  (*static_cast<std::function<void()>*>(argument))();
  return 0;
}

}  // namespace

std::string runOnThreadWithStack(std::size_t stackBytes, std::function<void()> work) {
  // The size is reserved, as a POSIX thread's stack is; a size that cannot be reserved
  // fails here instead of being cut down.
  const HANDLE thread = ::CreateThread(nullptr, stackBytes, runWork, &work,
                                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return "CreateThread: " + windows::errorText(::GetLastError());
  std::string error;
  if (::WaitForSingleObject(thread, INFINITE) == WAIT_FAILED) {
    error = "WaitForSingleObject: " + windows::errorText(::GetLastError());
  }
  ::CloseHandle(thread);
  return error;
}

}  // namespace vendrilo
