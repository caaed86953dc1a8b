#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace vendrilo {

// The class of the program's main window, by which a later start finds it.
inline constexpr const wchar_t* kWv2WindowClass = L"vendrilo-serwis-window";

// One running program per data folder. Two programs on the same records would each keep
// their own copy of the store in memory and write over the other's saves, so the first
// start holds a named mutex of the data folder for as long as it runs; a later start
// brings that one's window to the front and ends.
class Wv2SingleInstance {
 public:
  // The claim on `folder` (which need not exist yet), or null when another program holds
  // it; `error` then says why, and `presented` whether that one's window was brought to
  // the front. Without a mutex (the system refused one) the program runs unguarded.
  static std::unique_ptr<Wv2SingleInstance> claim(const std::wstring& folder, bool& presented,
                                                  std::string& error);

  Wv2SingleInstance(const Wv2SingleInstance&) = delete;
  Wv2SingleInstance& operator=(const Wv2SingleInstance&) = delete;
  ~Wv2SingleInstance();

 private:
  explicit Wv2SingleInstance(HANDLE mutex) : mutex_(mutex) {}

  HANDLE mutex_;
};

}  // namespace vendrilo
