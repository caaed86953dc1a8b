#include "control_channel.hpp"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace vendrilo::harness {

namespace {

int protocolFd = STDOUT_FILENO;

void writeAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

void ControlChannel::claimStdout() {
  std::fflush(stdout);
  protocolFd = ::dup(STDOUT_FILENO);
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

void ControlChannel::send(const Json& line) { writeAll(protocolFd, line.dump() + "\n"); }

ControlChannel::ControlChannel(std::function<void(const Json&)> onRequest,
                               std::function<void()> onHangUp)
    : onRequest_(std::move(onRequest)), onHangUp_(std::move(onHangUp)) {
  input_ = decltype(input_)::adopt(g_io_channel_unix_new(STDIN_FILENO));
  g_io_channel_set_encoding(input_.get(), nullptr, nullptr);
  // A line that has not fully arrived must not hold up the main loop.
  g_io_channel_set_flags(input_.get(), G_IO_FLAG_NONBLOCK, nullptr);
  watch_ = g_io_add_watch(input_.get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                          onReadable, this);
}

ControlChannel::~ControlChannel() {
  if (watch_) g_source_remove(watch_);
}

gboolean ControlChannel::onReadable(GIOChannel* channel, GIOCondition, gpointer data) {
  auto* self = static_cast<ControlChannel*>(data);
  // Several lines may arrive at once; the channel's buffer keeps what one read left.
  do {
    gchar* line = nullptr;
    gsize length = 0;
    const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
    if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
    if (status != G_IO_STATUS_NORMAL) {
      // End of input or an error: the test that drove us is gone.
      self->watch_ = 0;
      self->onHangUp_();
      return G_SOURCE_REMOVE;
    }
    const std::string text(GStrPtr(line).get(), length);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    Json request;
    try {
      request = Json::parse(text);
    } catch (const std::exception& error) {
      send(Json{
          {"id", nullptr}, {"ok", false}, {"error", std::string("bad request: ") + error.what()}});
      continue;
    }
    self->onRequest_(request);
  } while (g_io_channel_get_buffer_condition(channel) & G_IO_IN);
  return G_SOURCE_CONTINUE;
}

}  // namespace vendrilo::harness
