// The desktop window's event loop: between turns it sleeps in SDL's event wait until the next timer, tween
// or clip tick is due, an input event comes, the network changes or the sound device may close; nothing
// else wakes it.
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>

#include "platform/host/display_wait.h"
#include "platform/host/host.h"
#include "platform/host/wake_watch.h"
#include "platform/host/window.h"
#include "platform/system/system_network.h"

namespace bg {

namespace {

constexpr Uint32 kNetworkPollMs = 500;  // longest wait when no thread watches the network socket

// A closed terminal (SIGHUP) ends the game the way SIGTERM and SIGINT do: SDL turns those into SDL_QUIT,
// which leaves the loop through the save. SIGHUP is passed on as SIGTERM to SDL's handler (raising a
// signal is safe inside a handler), unless someone chose to ignore it (nohup) or SDL handles no signals.
// The old handler is put back when the window closes.
void hangUpAsTerm(int) { raise(SIGTERM); }

class HangUpAsQuit {
 public:
  HangUpAsQuit() {
    struct sigaction term {
    }, hup{};
    if (sigaction(SIGTERM, nullptr, &term) != 0 || sigaction(SIGHUP, nullptr, &old_) != 0) return;
    if (old_.sa_handler != SIG_DFL || term.sa_handler == SIG_DFL || term.sa_handler == SIG_IGN) return;
    hup.sa_handler = hangUpAsTerm;
    sigemptyset(&hup.sa_mask);
    installed_ = sigaction(SIGHUP, &hup, nullptr) == 0;
  }
  ~HangUpAsQuit() {
    if (installed_) sigaction(SIGHUP, &old_, nullptr);
  }
  HangUpAsQuit(const HangUpAsQuit&) = delete;
  HangUpAsQuit& operator=(const HangUpAsQuit&) = delete;

 private:
  struct sigaction old_ {};
  bool installed_ = false;
};

}  // namespace

int Host::runWindow(Game& game) {
  std::string error;
  if (!openWindow(game, &error)) {
    std::cerr << "bramblegate: " << error << '\n';
    return 2;
  }
  HangUpAsQuit hangUp;
  // On X11 the loop sleeps on the display connection and the network's descriptor together. Elsewhere it
  // sleeps in SDL's event wait, and a thread watching the network's descriptor wakes it; without either,
  // the loop looks at the network now and then.
  DisplayWait display(window_->window);
  auto* net = dynamic_cast<SystemNetworkInfo*>(network_.get());
  const int netFd = net ? net->fileDescriptor() : -1;
  const Uint32 wakeEvent = display.usable() ? Uint32(-1) : SDL_RegisterEvents(1);
  std::unique_ptr<WakeWatch> netWatch;
  if (netFd >= 0 && wakeEvent != Uint32(-1)) netWatch = std::make_unique<WakeWatch>(netFd, wakeEvent);
  const bool netWatched = (display.usable() && netFd >= 0) || (netWatch && netWatch->running());

  while (!quit_.requested()) {
    Micros now = window_->realNow();
    // The wait ends at the first of: the scheduler's next piece of work, the sound device's close, and
    // (without a watch thread) the next look at the network.
    std::optional<Micros> due = nextWake(now);
    if (!netWatched) {
      Micros look = now + kNetworkPollMs * kMicrosPerMs;
      due = due ? std::min(*due, look) : look;
    }
    int waitMs = -1;  // for ever
    if (due)
      waitMs =
          int(std::clamp<Micros>((*due - now + kMicrosPerMs - 1) / kMicrosPerMs, 0, std::numeric_limits<int>::max()));
    SDL_Event e;
    bool got = false, netWoke = false;
    if (display.usable()) {
      // SDL's queue is looked at without pumping; the display is pumped only when it has something.
      DisplayWait::Woke woke;
      if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) woke.display = true;
      else woke = display.wait(waitMs, netFd);
      got = woke.display && SDL_PollEvent(&e);
      netWoke = woke.fd;
    } else {
      got = waitMs == 0 ? SDL_PollEvent(&e) : waitMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, waitMs);
    }
    // After a long sleep the clock still stands where the last turn left it: brought to now first, so a timer
    // the coming input starts (a success delay, the play clock) counts from the moment of the input.
    catchUpClock();
    while (got) {
      netWoke = netWoke || e.type == wakeEvent;
      handleEvent(e);
      got = SDL_PollEvent(&e);
    }
    // The network is read when its descriptor said so, or now and then when nothing watches it.
    if (netWoke || !netWatched) network_->poll();
    if (netWoke && netWatch) netWatch->rearm();  // the socket was read: watch it again
    afterEvents();
  }
  closeWindow(game);
  return 0;
}

}  // namespace bg
