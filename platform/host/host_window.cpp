// The window's event loop: SDL events in, the clock advanced to real time, the view drawn when it changed.
#include <SDL.h>

#include <algorithm>
#include <iostream>

#include "platform/host/host.h"
#include "platform/host/window.h"
#include "platform/render/renderer.h"

namespace bg {

namespace {

constexpr double kDefaultWindowScale = 1.5;  // a comfortable first window on a desktop screen
constexpr Uint32 kNetworkPollMs = 500;       // longest wait without looking at the network socket

// SDL's mouse and touch events describe the same finger twice; the game takes the mouse ones only (touches
// arrive as the primary pointer), and a mouse never makes touch events.
void takeOnePointerPath() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

}  // namespace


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
  int w = opt_.width ? opt_.width : int(view.width * kDefaultWindowScale);
  int h = opt_.height ? opt_.height : int(view.height * kDefaultWindowScale);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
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
  renderer_ = Renderer::forWindow(window_->window, &error);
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

  stage_->buildRoot();
  game.registerFields(stateFields_, rootFields_);
  renderer_->draw(*stage_);
  stage_->clearDirty();

  while (!quit_.requested()) {
    Micros now = realNow();
    std::optional<Micros> due = scheduler_->nextDue();
    Uint32 waitMs = kNetworkPollMs;
    if (due) waitMs = Uint32(std::clamp<Micros>((*due - now + kMicrosPerMs - 1) / kMicrosPerMs, 0, kNetworkPollMs));
    SDL_Event e;
    bool got = waitMs == 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, int(waitMs));
    while (got) {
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
    scheduler_->advanceTo(std::max(scheduler_->now(), realNow()));
    stage_->collect();
  }
  // Every way out passes through here: the game keeps what it must before the process ends.
  window_->deactivate();
  game.quitting();
  SDL_SetEventFilter(nullptr, nullptr);
  return 0;
}

}  // namespace bg
