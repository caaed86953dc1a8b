#pragma once

// Small helpers for the Windows halves of the core (*_windows.cpp): UTF-8 and UTF-16,
// handles, and the system's error texts.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace vendrilo::windows {

// UTF-8 to UTF-16; nothing when the text is not UTF-8.
inline std::optional<std::wstring> widen(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), size);
  return wide;
}

inline std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
  return out;
}

// The system's text for a GetLastError code, without the line break it ends with.
inline std::string errorText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer ? buffer : L"", length);
  ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  return text.empty() ? "error " + std::to_string(error) : narrow(text);
}

class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }
  [[nodiscard]] HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
  void adopt(HANDLE handle) {
    reset();
    handle_ = handle;
  }
  // Closes now and reports the error closing gave (0 when none).
  DWORD reset() {
    DWORD result = 0;
    if (handle_ != INVALID_HANDLE_VALUE && !::CloseHandle(handle_)) result = ::GetLastError();
    handle_ = INVALID_HANDLE_VALUE;
    return result;
  }

 private:
  HANDLE handle_;
};

// The form of a normalised folder ("C:\a", "\\server\share\a") that Win32 takes
// literally and at any length: "\\?\C:\a", "\\?\UNC\server\share\a".
std::wstring literalPath(std::string_view folder);

// The normalised final path of an open file or folder, every link resolved; nothing
// when the system cannot tell.
std::optional<std::string> finalPathOf(HANDLE handle);

}  // namespace vendrilo::windows
