#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "bridge_ports.hpp"

namespace vendrilo {

// The native dialogs: task dialogs for the message and the confirmation, and the
// system's folder picker, each modal to the main window. A modal dialog runs a loop of
// its own, which must not start inside an event of the web engine: each is shown from
// the main loop (through `defer`), one at a time, the next once the last has closed.
// The page's scripts go on meanwhile, since that loop still serves the engine.
class Wv2Dialogs final : public Dialogs {
 public:
  // Runs work on the main thread's loop soon (Application::dispatch).
  using Defer = std::function<void(std::function<void()>)>;

  // `parent` may be null or go away before a dialog shows; `title` is the product name.
  Wv2Dialogs(HWND parent, std::string title, Defer defer);

  void message(std::string text, std::function<void()> done) override;
  void confirm(std::string text, std::function<void(bool)> done) override;
  void pickFolder(PickFolderOptions options,
                  std::function<void(std::vector<std::string>)> done) override;

 private:
  void enqueue(std::function<void(HWND parent)> show);
  void showWaiting();
  [[nodiscard]] HWND parent() const;

  HWND parent_;
  std::wstring title_;
  Defer defer_;
  std::deque<std::function<void(HWND)>> waiting_;
  bool showing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// An information task dialog with an OK button, modal to `parent` when given, until the
// user closes it; for a message from before the program has a window.
void wv2ShowMessage(HWND parent, const std::wstring& title, const std::string& text);

// The system's folder picker, modal to `parent`, opening at `startFolder` when given (its
// default place otherwise): the chosen folders of the file system, or none when the user
// cancels.
std::vector<std::string> wv2PickFolder(HWND parent, const std::wstring& title, bool multiple,
                                       const std::wstring& startFolder);

}  // namespace vendrilo
