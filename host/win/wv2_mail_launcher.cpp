#include "wv2_mail_launcher.hpp"

#include <windows.h>
// After windows.h, which they need first.
#include <shellapi.h>

#include <iostream>
#include <string>

#include "identity.hpp"
#include "windows_api.hpp"

namespace vendrilo {

bool Wv2SystemMailLauncher::launch(const std::string& uri) {
  const auto wide = windows::widen(uri);
  if (!wide) return false;
  // No window of ours is named: a failure must not bring up the system's own message.
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  execute.lpVerb = L"open";
  execute.lpFile = wide->c_str();
  execute.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&execute)) return true;
  // Some failures leave only the shell's own code, in hInstApp.
  const DWORD error = GetLastError();
  std::cerr << kProductName << ": no mail program for " << uri << ": "
            << (error != ERROR_SUCCESS
                    ? windows::errorText(error)
                    : "shell error " + std::to_string(reinterpret_cast<INT_PTR>(execute.hInstApp)))
            << '\n';
  return false;
}

}  // namespace vendrilo
