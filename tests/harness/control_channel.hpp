#pragma once

#include <glib.h>

#include <functional>
#include <string>

#include "command_table.hpp"
#include "wkg_glib_ptr.hpp"

namespace vendrilo::harness {

// Newline-delimited JSON over the process's stdin and stdout, on the main loop.
// stdout belongs to the channel alone: whatever else the process prints there is sent
// to stderr instead.
class ControlChannel {
 public:
  // `onRequest` gets every request line; `onHangUp` runs once stdin is closed.
  ControlChannel(std::function<void(const Json& request)> onRequest,
                 std::function<void()> onHangUp);
  ControlChannel(const ControlChannel&) = delete;
  ControlChannel& operator=(const ControlChannel&) = delete;
  ~ControlChannel();

  // Takes stdout for the channel; call before anything else can print.
  static void claimStdout();
  static void send(const Json& line);

 private:
  static gboolean onReadable(GIOChannel* channel, GIOCondition condition, gpointer self);

  std::function<void(const Json&)> onRequest_;
  std::function<void()> onHangUp_;
  GRefPtr<GIOChannel, g_io_channel_ref, g_io_channel_unref> input_;
  guint watch_ = 0;
};

}  // namespace vendrilo::harness
