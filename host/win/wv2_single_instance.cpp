#include "wv2_single_instance.hpp"

#include <cstdint>
#include <cstdio>
#include <iostream>

#include "identity.hpp"
#include "single_instance.hpp"
#include "windows_api.hpp"

namespace vendrilo {

namespace {

// The mutex's name: this user's session, the program, and the folder, whose path the
// file system compares without regard to case. A hash, as a name may hold no '\'.
std::wstring mutexName(const std::wstring& folder) {
  std::wstring lower = folder;
  if (!lower.empty()) CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  std::uint64_t hash = 14695981039346656037ULL;  // 64-bit FNV-1a
  for (const wchar_t unit : lower) {
    hash = (hash ^ static_cast<std::uint16_t>(unit)) * 1099511628211ULL;
  }
  wchar_t hex[17];
  std::swprintf(hex, 17, L"%016llx", static_cast<unsigned long long>(hash));
  return L"Local\\" + windows::widen(kIdentifier).value_or(L"") + L"-" + hex;
}

// Brings the running program's main window to the front, restored when minimised; false
// when it has none yet (it is still starting) or none of its own.
bool presentRunning() {
  HWND window = FindWindowW(kWv2WindowClass, nullptr);
  if (!window) return false;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  // Allowed, as the user has just started this process; Windows may still only flash
  // the window's button instead.
  SetForegroundWindow(window);
  return true;
}

}  // namespace

std::unique_ptr<Wv2SingleInstance> Wv2SingleInstance::claim(const std::wstring& folder,
                                                            bool& presented, std::string& error) {
  presented = false;
  // Owned by nobody: its existence is the claim, and it goes with the process, however
  // that ends.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName(folder).c_str());
  if (!mutex) {
    std::cerr << kProductName << ": no mutex for the data folder (error " << GetLastError()
              << "); another start could open the same records\n";
    return std::unique_ptr<Wv2SingleInstance>(new Wv2SingleInstance(nullptr));
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    presented = presentRunning();
    error = alreadyRunningError(presented);
    return nullptr;
  }
  return std::unique_ptr<Wv2SingleInstance>(new Wv2SingleInstance(mutex));
}

Wv2SingleInstance::~Wv2SingleInstance() {
  if (mutex_) CloseHandle(mutex_);
}

}  // namespace vendrilo
