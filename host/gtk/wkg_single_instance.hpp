#pragma once

#include <glib.h>

#include <functional>
#include <memory>
#include <string>

namespace vendrilo {

// One running program per data folder. Two programs on the same records would each keep
// their own copy of the store in memory and write over the other's saves, so the first
// start holds a lock in the data folder and listens on a socket beside it; a later start
// asks that one to bring its window to the front and ends.
class WkgSingleInstance {
 public:
  // The lock of `folder` (created when missing), or null when another program holds it;
  // `error` then says why, and `presented` whether that one was asked to come to the
  // front. Without a lock file (a folder that cannot be written) the program runs
  // unguarded, as before.
  static std::unique_ptr<WkgSingleInstance> claim(const std::string& folder, bool& presented,
                                                  std::string& error);

  WkgSingleInstance(const WkgSingleInstance&) = delete;
  WkgSingleInstance& operator=(const WkgSingleInstance&) = delete;
  ~WkgSingleInstance();

  // Called on the main loop each time a later start asks for the window.
  void onPresent(std::function<void()> present) { present_ = std::move(present); }

 private:
  WkgSingleInstance(int lockFd, std::string socketPath);
  void listen();
  static gboolean onConnection(gint fd, GIOCondition condition, gpointer data);

  int lockFd_;
  int listenFd_ = -1;
  unsigned watch_ = 0;
  std::string socketPath_;
  std::function<void()> present_;
};

}  // namespace vendrilo
