// The windowed run's shared pieces: the first window and frame, input events turned into design-view
// pointer events, the work after each batch of events (clock, collection, drawing, sound), and the way
// out. The desktop's sleeping loop (desktop_loop.cpp) and the browser's frame loop (platform/browser) drive
// them.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "platform/host/host.h"
#include "platform/host/window.h"
#include "platform/render/renderer.h"

namespace bg {

namespace {

constexpr double kDefaultWindowScale = 1.5;  // a comfortable first window on a desktop screen
constexpr double kUsableFraction = 0.9;      // of the display's usable bounds, leaving room for the frame
// Repeating timers of a still scene (the play clock, the advert pacing) due within this of each other are
// run at one wake-up.
constexpr Micros kCoalesceMicros = 1000 * kMicrosPerMs;

// SDL's mouse and touch events describe the same finger twice; the game takes the mouse ones only (touches
// arrive as the primary pointer), and a mouse never makes touch events.
void takeOnePointerPath() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// Touches reach the game as the primary pointer: SDL marks the mouse events it makes of them.
PointerSource source(Uint32 mouseId) {
  return mouseId == SDL_TOUCH_MOUSEID ? PointerSource::Touch : PointerSource::Mouse;
}

// Seconds since the epoch, for start-up timings a measuring script compares with its own clock.
double wallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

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

SDL_Point firstWindowSize(double viewW, double viewH, double preferredScale, const SDL_Rect& usable, double fraction) {
  double scale = preferredScale;
  if (usable.w > 0 && usable.h > 0 && viewW > 0 && viewH > 0)
    scale = std::min({scale, usable.w * fraction / viewW, usable.h * fraction / viewH});
  return {std::max(1, int(std::floor(viewW * scale))), std::max(1, int(std::floor(viewH * scale)))};
}

bool Host::openWindow(Game& game, std::string* error) {
  takeOnePointerPath();
  if (!setUp(game, error)) return false;
  const StageSettings& view = assets_.settings();
  window_ = std::make_unique<Window>();
  window_->game = &game;
  window_->host = this;
  window_->launched = wallSeconds();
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
  window_->window =
      SDL_CreateWindow(settings_.appName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_->window) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  renderer_ = Renderer::forWindow(window_->window, choice, error, log_);
  if (!renderer_) return false;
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
      drawFrame();
    }
  });
  window_->freq = SDL_GetPerformanceFrequency();
  window_->start = SDL_GetPerformanceCounter();

  stage_->buildRoot();
  game.registerFields(stateFields_, rootFields_);
  drawFrame();
  stage_->clearDirty();
  if (std::getenv("BG_TIMING"))
    log_("first frame shown at " + std::to_string(wallSeconds()) + " (" +
         std::to_string(std::lround((wallSeconds() - window_->launched) * 1000)) +
         " ms after the window was asked for), drawn by " + renderer_->driverName());
  return true;
}

void Host::drawFrame() {
  renderer_->draw(*stage_);
  if (frameObserver_) frameObserver_();
}

void Host::handleEvent(const SDL_Event& e) {
  const StageSettings& view = assets_.settings();
  auto toDesign = [&](int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_->window, &ww, &wh);
    return Point{x * view.width / std::max(1, ww), y * view.height / std::max(1, wh)};
  };
  switch (e.type) {
    case SDL_QUIT: quit_.request(); break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT)
        stage_->pointerDown(toDesign(e.button.x, e.button.y), source(e.button.which));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        stage_->pointerUp(toDesign(e.button.x, e.button.y), source(e.button.which));
      break;
    case SDL_MOUSEMOTION: stage_->pointerMove(toDesign(e.motion.x, e.motion.y), source(e.motion.which)); break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
        bool full = SDL_GetWindowFlags(window_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      break;
    // The renderer's kept frame is gone (its render targets), or its whole device with every texture.
    case SDL_RENDER_TARGETS_RESET:
      renderer_->invalidate();
      stage_->markDirty();
      break;
    case SDL_RENDER_DEVICE_RESET:
      renderer_->resetDevice();
      stage_->markDirty();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: window_->deactivate(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: window_->activate(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
          renderer_->invalidate();  // the window's pixels are gone: the next frame is drawn whole
          stage_->markDirty();
          break;
        default: break;
      }
      break;
    default: break;
  }
}

void Host::catchUpClock() { scheduler_->advanceTo(std::max(scheduler_->now(), window_->realNow())); }

void Host::afterEvents() {
  catchUpClock();
  stage_->collect();
  // A view changed by a timer alone (the clock's text) is drawn now rather than at the next clip tick,
  // which would have nothing else to do and cost one more wake-up.
  if (stage_->dirty()) {
    stage_->clearDirty();
    if (stage_->tickWanted()) stage_->markDirty();
    else drawFrame();
  }
  sound_->settle(SDL_GetTicks64());
}

std::optional<Micros> Host::nextWake(Micros now) const {
  std::optional<Micros> due = scheduler_->nextWake(kCoalesceMicros);
  if (std::optional<uint64_t> soundDue = sound_->settleDueMs()) {
    Micros at = now + (Micros(*soundDue) - Micros(SDL_GetTicks64())) * kMicrosPerMs;
    due = due ? std::min(*due, at) : at;
  }
  return due;
}

void Host::closeWindow(Game& game) {
  // Every way out passes through here: the game keeps what it must before the process ends.
  window_->deactivate();
  game.quitting();
  SDL_SetEventFilter(nullptr, nullptr);
}

}  // namespace bg
