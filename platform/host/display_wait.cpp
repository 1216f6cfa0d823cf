#include "platform/host/display_wait.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace bg {

namespace {

constexpr int kQueuedAlready = 0;                  // XEventsQueued's mode that looks at Xlib's queue without reading
constexpr int kQuitSignals[] = {SIGTERM, SIGINT};  // SIGTERM first: without it the wait is not used

// The pipe a quit signal writes to, and the handlers it replaced. Globals: a signal handler reaches
// nothing else.
int gSignalPipe[2] = {-1, -1};
struct sigaction gOld[2];

void wakeOnSignal(int sig) {
  const int saved = errno;
  for (size_t i = 0; i < std::size(kQuitSignals); ++i)
    if (kQuitSignals[i] == sig) gOld[i].sa_handler(sig);
  const char c = 's';
  (void)!write(gSignalPipe[1], &c, 1);
  errno = saved;
}

// Wraps SDL's handlers of the quit signals it handles (an ignored one stays ignored); false (nothing
// changed) when it handles no SIGTERM.
bool wrapQuitSignals() {
  bool wrap[std::size(kQuitSignals)] = {};
  for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
    if (sigaction(kQuitSignals[i], nullptr, &gOld[i]) != 0) return false;
    wrap[i] = !(gOld[i].sa_flags & SA_SIGINFO) && gOld[i].sa_handler != SIG_DFL && gOld[i].sa_handler != SIG_IGN;
  }
  if (!wrap[0] || pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction wake {};
  wake.sa_handler = wakeOnSignal;
  sigemptyset(&wake.sa_mask);
  for (size_t i = 0; i < std::size(kQuitSignals); ++i)
    if (wrap[i]) sigaction(kQuitSignals[i], &wake, nullptr);
  return true;
}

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
  // Without the signal pipe a quit signal could wait for the next timer: SDL's own wait is used then.
  if (connection_ < 0 || !(wrapped_ = wrapQuitSignals())) return;
  display_ = info.info.x11.display;
}

DisplayWait::~DisplayWait() {
  if (!wrapped_) return;
  for (size_t i = 0; i < std::size(kQuitSignals); ++i) sigaction(kQuitSignals[i], &gOld[i], nullptr);
  for (int& fd : gSignalPipe) close(fd), fd = -1;
}

DisplayWait::Woke DisplayWait::wait(int ms, int fd) {
  Woke woke;
  flush_(display_);
  if (queued_(display_, kQueuedAlready) > 0) {
    woke.display = true;
    return woke;
  }
  pollfd fds[3] = {{connection_, POLLIN, 0}, {gSignalPipe[0], POLLIN, 0}, {fd, POLLIN, 0}};
  int n = ::poll(fds, fd >= 0 ? 3 : 2, ms);
  if (n < 0) {
    woke.display = true;  // a signal (EINTR), which SDL turns into an event when pumped, or a broken wait
    return woke;
  }
  if (fds[1].revents) {
    char drain[16];
    while (read(gSignalPipe[0], drain, sizeof drain) > 0) {
    }
  }
  woke.display = fds[0].revents != 0 || fds[1].revents != 0;
  woke.fd = fd >= 0 && fds[2].revents != 0;
  return woke;
}

}  // namespace bg
