#include "platform/host/display_wait.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>

#include <cstring>

namespace bg {

namespace {

constexpr int kQueuedAlready = 0;  // XEventsQueued's mode that looks at Xlib's queue without reading

}  // namespace

DisplayWait::DisplayWait(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!window || !driver || std::strcmp(driver, "x11") != 0) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return;
  // Xlib is loaded with SDL's x11 driver; it is looked up rather than linked, so that the game does not
  // need it on other drivers.
  auto number = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "XConnectionNumber"));
  flush_ = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "XFlush"));
  queued_ = reinterpret_cast<int (*)(void*, int)>(dlsym(RTLD_DEFAULT, "XEventsQueued"));
  if (!number || !flush_ || !queued_) return;
  connection_ = number(info.info.x11.display);
  if (connection_ >= 0) display_ = info.info.x11.display;
}

DisplayWait::Woke DisplayWait::wait(int ms, int fd) {
  Woke woke;
  flush_(display_);
  if (queued_(display_, kQueuedAlready) > 0) {
    woke.display = true;
    return woke;
  }
  pollfd fds[2] = {{connection_, POLLIN, 0}, {fd, POLLIN, 0}};
  int n = ::poll(fds, fd >= 0 ? 2 : 1, ms);
  if (n < 0) {
    woke.display = true;  // a signal (EINTR), which SDL turns into an event when pumped, or a broken wait
    return woke;
  }
  woke.display = fds[0].revents != 0;
  woke.fd = fd >= 0 && fds[1].revents != 0;
  return woke;
}

}  // namespace bg
