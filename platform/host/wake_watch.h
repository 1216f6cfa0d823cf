#pragma once
// Wakes the window's event loop when a file descriptor becomes readable (the network's netlink socket), so
// that the loop can sleep in SDL's event wait instead of waking now and then to look at the descriptor.
#include <SDL.h>

#include <atomic>
#include <thread>

namespace bg {

/// A thread that waits on one descriptor and pushes an SDL event of type `eventType` each time it is
/// readable, then waits for rearm() before it looks again (the loop reads the descriptor in between).
class WakeWatch {
 public:
  WakeWatch(int fd, Uint32 eventType);
  /// Stops and joins the thread.
  ~WakeWatch();
  WakeWatch(const WakeWatch&) = delete;
  WakeWatch& operator=(const WakeWatch&) = delete;

  /// True when the thread runs.
  bool running() const { return thread_.joinable(); }
  /// The loop has read what was pending: wait for the next.
  void rearm();

 private:
  void run();

  int fd_;
  Uint32 type_;
  int stop_[2] = {-1, -1};  // a pipe: the stop request, and the rearm signals
  std::thread thread_;
};

}  // namespace bg
