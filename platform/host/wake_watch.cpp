/*
 * Blocks a thread in poll on a pipe and the watched descriptor: readiness becomes one SDL event,
 * and no further event is pushed until a rearm byte arrives through the pipe.
 */
#include "platform/host/wake_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace bg {

namespace {

constexpr char kRearm = 'r';
constexpr char kStop = 's';

}  // namespace

WakeWatch::WakeWatch(int fd, Uint32 eventType) : fd_(fd), type_(eventType) {
  // On either failure no thread starts, so running() is false and rearm() does nothing.
  if (fd_ < 0 || pipe2(stop_, O_CLOEXEC) != 0) return;
  thread_ = std::thread([this] { run(); });
}

WakeWatch::~WakeWatch() {
  if (thread_.joinable()) {
    char c = kStop;
    (void)!write(stop_[1], &c, 1);
    thread_.join();
  }
  // Closed only after the join, as the thread polls the pipe until then; the watched descriptor is
  // left open.
  for (int fd : stop_)
    if (fd >= 0) close(fd);
}

void WakeWatch::rearm() {
  if (!thread_.joinable()) return;
  char c = kRearm;
  (void)!write(stop_[1], &c, 1);
}

void WakeWatch::run() {
  bool armed = true;
  for (;;) {
    pollfd fds[2] = {{stop_[0], POLLIN, 0}, {fd_, short(armed ? POLLIN : 0), 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents & POLLIN) {
      char c = 0;
      if (read(stop_[0], &c, 1) != 1 || c == kStop) return;
      armed = true;
      continue;
    }
    if (armed && (fds[1].revents & (POLLIN | POLLERR | POLLHUP))) {
      armed = false;  // until the loop has read the descriptor, or this would push events without end
      SDL_Event e{};
      e.type = type_;
      SDL_PushEvent(&e);
    }
  }
}

}  // namespace bg
