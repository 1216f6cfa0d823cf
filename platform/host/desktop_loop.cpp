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

#include "platform/host/host.h"
#include "platform/host/wake_watch.h"
#include "platform/host/window.h"
#include "platform/system/system_network.h"

namespace bg {

namespace {

constexpr Uint32 kNetworkPollMs = 500;  // longest wait when no thread watches the network socket
// Repeating timers of a still scene (the play clock, the advert pacing) due within this of each other are
// run at one wake-up.
constexpr Micros kCoalesceMicros = 1000 * kMicrosPerMs;

// A closed terminal (SIGHUP) ends the game the way SIGTERM and SIGINT do: SDL turns those into SDL_QUIT,
// which leaves the loop through the save. SIGHUP is passed on as SIGTERM to SDL's handler (raising a
// signal is safe inside a handler), unless someone chose to ignore it (nohup) or SDL handles no signals.
// The old handler is put back when the window closes.
void hangUpAsTerm(int) { raise(SIGTERM); }

class HangUpAsQuit {
 public:
  HangUpAsQuit() {
    struct sigaction term {}, hup {};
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
  // The network socket is watched by a thread that wakes the loop; without one the loop looks now and then.
  const Uint32 wakeEvent = SDL_RegisterEvents(1);
  std::unique_ptr<WakeWatch> netWatch;
  if (auto* net = dynamic_cast<SystemNetworkInfo*>(network_.get()); net && wakeEvent != Uint32(-1))
    netWatch = std::make_unique<WakeWatch>(net->fileDescriptor(), wakeEvent);
  const bool netWatched = netWatch && netWatch->running();

  while (!quit_.requested()) {
    Micros now = window_->realNow();
    // The wait ends at the first of: the scheduler's next piece of work, the sound device's close, and
    // (without a watch thread) the next look at the network.
    std::optional<Micros> due = scheduler_->nextWake(kCoalesceMicros);
    if (std::optional<uint64_t> soundDue = sound_->settleDueMs()) {
      Micros at = now + (Micros(*soundDue) - Micros(SDL_GetTicks64())) * kMicrosPerMs;
      due = due ? std::min(*due, at) : at;
    }
    if (!netWatched) {
      Micros look = now + kNetworkPollMs * kMicrosPerMs;
      due = due ? std::min(*due, look) : look;
    }
    int waitMs = -1;  // for ever
    if (due)
      waitMs = int(std::clamp<Micros>((*due - now + kMicrosPerMs - 1) / kMicrosPerMs, 0, std::numeric_limits<int>::max()));
    SDL_Event e;
    bool got = waitMs == 0 ? SDL_PollEvent(&e) : waitMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, waitMs);
    bool netWoke = false;
    while (got) {
      netWoke = netWoke || e.type == wakeEvent;
      handleEvent(e);
      got = SDL_PollEvent(&e);
    }
    network_->poll();
    if (netWoke) netWatch->rearm();  // the socket was read: watch it again
    afterEvents();
  }
  closeWindow(game);
  return 0;
}

}  // namespace bg
