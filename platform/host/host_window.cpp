// The window's event loop: SDL events in, the clock advanced to real time, the view drawn when it changed.
// Between turns the loop sleeps in SDL's event wait until the next timer, tween or clip tick is due, an
// input event comes, the network changes or the sound device may close; nothing else wakes it.
#include <SDL.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>

#include "platform/host/host.h"
#include "platform/host/wake_watch.h"
#include "platform/host/window.h"
#include "platform/render/renderer.h"
#include "platform/system/system_network.h"

namespace bg {

namespace {

constexpr double kDefaultWindowScale = 1.5;  // a comfortable first window on a desktop screen
constexpr double kUsableFraction = 0.9;      // of the display's usable bounds, leaving room for the frame
constexpr Uint32 kNetworkPollMs = 500;       // longest wait when no thread watches the network socket
// Repeating timers of a still scene (the play clock, the advert pacing) due within this of each other are
// run at one wake-up.
constexpr Micros kCoalesceMicros = 1000 * kMicrosPerMs;

// SDL's mouse and touch events describe the same finger twice; the game takes the mouse ones only (touches
// arrive as the primary pointer), and a mouse never makes touch events.
void takeOnePointerPath() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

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

// Seconds since the epoch, for start-up timings a measuring script compares with its own clock.
double wallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace

SDL_Point firstWindowSize(double viewW, double viewH, double preferredScale, const SDL_Rect& usable, double fraction) {
  double scale = preferredScale;
  if (usable.w > 0 && usable.h > 0 && viewW > 0 && viewH > 0)
    scale = std::min({scale, usable.w * fraction / viewW, usable.h * fraction / viewH});
  return {std::max(1, int(std::floor(viewW * scale))), std::max(1, int(std::floor(viewH * scale)))};
}

namespace {

// Runs inside SDL's event filter: a phone may end the process soon after it asks the app to go to the
// background, so the game saves right here instead of when the event comes out of the queue.
int backgroundFilter(void* data, SDL_Event* e) {
  auto* w = static_cast<Host::Window*>(data);
  if (e->type == SDL_APP_WILLENTERBACKGROUND) {
    w->deactivate();
    return 0;
  }
  if (e->type == SDL_APP_DIDENTERFOREGROUND) {
    w->activate();
    return 0;
  }
  return 1;
}

}  // namespace

int Host::runWindow(Game& game) {
  std::string error;
  takeOnePointerPath();
  if (!setUp(game, &error)) {
    std::cerr << "bramblegate: " << error << '\n';
    return 2;
  }
  const StageSettings& view = assets_.settings();
  const double launched = wallSeconds();
  int w = opt_.width, h = opt_.height;
  if (!w || !h) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
    SDL_Point size = firstWindowSize(view.width, view.height, kDefaultWindowScale, usable, kUsableFraction);
    w = size.x, h = size.y;
  }
  // The renderer is chosen first, so that the window is made once, with the flags it needs.
  const RendererChoice choice = chooseRenderer();
  if (choice.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | choice.windowFlags;
  if (opt_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = std::make_unique<Window>();
  window_->game = &game;
  window_->host = this;
  window_->window = SDL_CreateWindow(settings_.appName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     flags);
  if (!window_->window) {
    std::cerr << "bramblegate: cannot open a window: " << SDL_GetError() << '\n';
    return 2;
  }
  renderer_ = Renderer::forWindow(window_->window, choice, &error, log_);
  if (!renderer_) {
    std::cerr << "bramblegate: " << error << '\n';
    return 2;
  }
  renderer_->setLog(log_);
  renderer_->setPartialRedraw(true);
  window_->arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  window_->hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  stage_->setCursorObserver([this] {
    SDL_SetCursor(stage_->handCursor() ? window_->hand : window_->arrow);
    SDL_ShowCursor(stage_->pointerVisible() ? SDL_ENABLE : SDL_DISABLE);
  });
  SDL_SetEventFilter(backgroundFilter, window_.get());

  // Drawing is the last piece of work of a clip tick, and happens only when something changed.
  scheduler_->setTickHandler([this] {
    stage_->tick();
    if (stage_->dirty()) {
      stage_->clearDirty();
      renderer_->draw(*stage_);
    }
  });

  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 start = SDL_GetPerformanceCounter();
  auto realNow = [&] { return Micros((SDL_GetPerformanceCounter() - start) * 1'000'000 / freq); };
  auto toDesign = [&](int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_->window, &ww, &wh);
    return Point{x * view.width / std::max(1, ww), y * view.height / std::max(1, wh)};
  };

  HangUpAsQuit hangUp;
  // The network socket is watched by a thread that wakes the loop; without one the loop looks now and then.
  const Uint32 wakeEvent = SDL_RegisterEvents(1);
  std::unique_ptr<WakeWatch> netWatch;
  if (auto* net = dynamic_cast<SystemNetworkInfo*>(network_.get()); net && wakeEvent != Uint32(-1))
    netWatch = std::make_unique<WakeWatch>(net->fileDescriptor(), wakeEvent);
  const bool netWatched = netWatch && netWatch->running();

  stage_->buildRoot();
  game.registerFields(stateFields_, rootFields_);
  renderer_->draw(*stage_);
  stage_->clearDirty();
  if (std::getenv("BG_TIMING"))
    log_("first frame shown at " + std::to_string(wallSeconds()) + " (" +
         std::to_string(std::lround((wallSeconds() - launched) * 1000)) + " ms after the window was asked for), " +
         "drawn by " + renderer_->driverName());

  while (!quit_.requested()) {
    Micros now = realNow();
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
      switch (e.type) {
        case SDL_QUIT:
          quit_.request();
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) stage_->pointerDown(toDesign(e.button.x, e.button.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) stage_->pointerUp(toDesign(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION:
          stage_->pointerMove(toDesign(e.motion.x, e.motion.y));
          break;
        case SDL_KEYDOWN:
          if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
            bool full = SDL_GetWindowFlags(window_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          }
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
              window_->deactivate();
              break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
              window_->activate();
              break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_EXPOSED:
              renderer_->invalidate();  // the window's pixels are gone: the next frame is drawn whole
              stage_->markDirty();
              break;
            default:
              break;
          }
          break;
        default:
          break;
      }
      got = SDL_PollEvent(&e);
    }
    network_->poll();
    if (netWoke) netWatch->rearm();  // the socket was read: watch it again
    scheduler_->advanceTo(std::max(scheduler_->now(), realNow()));
    stage_->collect();
    // A view changed by a timer alone (the clock's text) is drawn now rather than at the next clip tick,
    // which would have nothing else to do and cost one more wake-up.
    if (stage_->dirty()) {
      stage_->clearDirty();
      if (stage_->tickWanted())
        stage_->markDirty();
      else
        renderer_->draw(*stage_);
    }
    sound_->settle(SDL_GetTicks64());
  }
  // Every way out passes through here: the game keeps what it must before the process ends.
  window_->deactivate();
  game.quitting();
  SDL_SetEventFilter(nullptr, nullptr);
  return 0;
}

}  // namespace bg
