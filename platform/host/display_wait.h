#pragma once
// The window loop's sleep on an X11 display: poll() on the display connection and the loop's other
// descriptors, so that a wait that times out reads nothing. SDL's own timed wait pumps the connection
// several times a wake-up, each pump an empty read.
#include <SDL.h>

namespace bg {

/// Waits on the X connection of a window made by SDL's x11 video driver; unusable on other drivers. While
/// it exists, SIGTERM and SIGINT (which SDL turns into a quit when its events are next pumped) also end
/// a wait: their handlers are wrapped to write to a pipe the wait watches. One exists at a time.
class DisplayWait {
 public:
  explicit DisplayWait(SDL_Window* window);
  /// Puts the signal handlers back.
  ~DisplayWait();
  DisplayWait(const DisplayWait&) = delete;
  DisplayWait& operator=(const DisplayWait&) = delete;
  /// Whether the window is on X11 and its connection was found.
  bool usable() const { return display_ != nullptr; }

  /// What ended a wait.
  struct Woke {
    bool display = false;  // the display has input (or a signal came): pump SDL's events
    bool fd = false;       // the extra descriptor is readable
  };
  /// Sends what the display connection holds, then sleeps until it has input, `fd` (if >= 0) is readable
  /// or `ms` milliseconds pass (-1: no limit). Input Xlib has already read counts as input at once.
  Woke wait(int ms, int fd);

 private:
  void* display_ = nullptr;
  int connection_ = -1;
  int (*flush_)(void*) = nullptr;
  int (*queued_)(void*, int) = nullptr;
  bool wrapped_ = false;  // the signal handlers are ours
};

}  // namespace bg
