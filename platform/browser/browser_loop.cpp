// The browser page's loop. Like the desktop's, it sleeps while nothing is due: a turn (take the pending SDL
// events, bring the clock to real time, draw when something changed) runs in an animation frame, asked for
// only when there is work: an input event (SDL's event watch asks inside the browser's own event, so a tap is
// handled in the next frame, as it was when every frame ran a turn), or the scheduler's next work, waited for
// with a timeout when it is further than a frame away. A still scene asks for no frames at all. The page
// going out of sight (the tab hidden, the phone locked, the page closed) is the deactivation that saves,
// handled at once inside the browser's event, as the desktop handles SDL's background event.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "platform/driver/script_driver.h"
#include "platform/host/host.h"
#include "platform/host/window.h"

namespace bg {

namespace {

// Work due within a display frame is waited for in the next animation frame rather than with a timeout.
constexpr double kFrameMs = 1000.0 / 60;
// The minimum size of a finger's target on the screen, in CSS pixels.
constexpr double kFingerCssPx = 44;

// The one game of the page: the browser's callbacks reach it through these.
std::function<void()> gTurn;
std::function<void(bool)> gShown;
Host* gHost = nullptr;
bool gFrameAsked = false;  // an animation frame is asked for and will run a turn
long gTimeout = 0;         // the pending timeout of the next due work, or 0
bool gEnded = false;       // the game has ended: no more turns

// Tells the page an animation frame was asked for (it counts them).
EM_JS(void, pageFrameAsked, (), {
  if (Module.bgFrameAsked) Module.bgFrameAsked();
});

EM_BOOL onAnimationFrame(double, void*) {
  gFrameAsked = false;
  if (gTurn && !gEnded) gTurn();
  return EM_FALSE;
}

// A turn in the next animation frame, unless one is asked for already.
void askTurn() {
  if (gFrameAsked || gEnded || !gTurn) return;
  gFrameAsked = true;
  pageFrameAsked();
  emscripten_request_animation_frame(onAnimationFrame, nullptr);
}

void onTimeout(void*) {
  gTimeout = 0;
  askTurn();
}

void cancelTimeout() {
  if (!gTimeout) return;
  emscripten_clear_timeout(gTimeout);
  gTimeout = 0;
}

// After a turn: wakes for the next due work `inMs` from now, or, without any, only for an event.
void sleepFor(std::optional<double> inMs) {
  cancelTimeout();
  if (!inMs || gFrameAsked) return;  // a frame already asked for (an event came during the turn) reschedules
  if (*inMs <= kFrameMs) askTurn();
  else gTimeout = emscripten_set_timeout(onTimeout, *inMs, nullptr);
}

// Every SDL event pushed (the browser's input, resize and focus events, inside their handlers) wakes the loop;
// but for the sentinel SDL adds at each poll of the queue, which would wake it again after every turn.
int wakeOnEvent(void*, SDL_Event* e) {
  if (e->type == SDL_POLLSENTINEL) return 0;
  askTurn();
  return 0;
}

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (gShown) gShown(!e->hidden);
  askTurn();
  return EM_FALSE;
}

// pagehide comes when the page is left or closed, which a phone may do without hiding it first; pageshow
// when it comes back from the browser's page cache.
// The formatter reads the JavaScript as C++ and would split its "===".
// clang-format off
EM_JS(void, watchPageLifecycle, (), {
  window.addEventListener("pagehide", function() { Module._bg_page_shown(0); });
  window.addEventListener("pageshow", function() {
    if (document.visibilityState === "visible") Module._bg_page_shown(1);
  });
});
// clang-format on

// Tells the page the game has ended (its Quit): a page cannot close its own tab, so it says so instead.
EM_JS(void, pageGameEnded, (), {
  if (Module.bgEnded) Module.bgEnded();
});

// Tells the page why the game could not start (a bad asset, no canvas): the page shows it.
EM_JS(void, pageStartFailed, (const char* why), {
  if (Module.bgStartFailed) Module.bgStartFailed(UTF8ToString(why));
});

// Tells the page a frame was drawn (it counts them and keeps the time of the first).
EM_JS(void, pageFrameDrawn, (), {
  if (Module.bgFrameDrawn) Module.bgFrameDrawn();
});

}  // namespace

extern "C" {

/// The page's lifecycle: 0 when it went out of sight or is being left, 1 when it came back.
EMSCRIPTEN_KEEPALIVE void bg_page_shown(int shown) {
  if (gShown) gShown(shown != 0);
  askTurn();
}

/// Wakes the loop for a turn in the next animation frame: the page's own listeners (the network's) call it.
EMSCRIPTEN_KEEPALIVE void bg_wake() { askTurn(); }

/// The value of a script-driver field as JSON text, or null when there is no such field: the page's test
/// waits on the game's state with it. Besides the driver's fields, "screen" is the root's state and "label"
/// its label, as the driver's screen events give them. The text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* bg_field(const char* name) {
  static std::string text;
  if (!gHost || !name) return nullptr;
  const Clip* root = gHost->stage().root();
  const std::string field = name;
  nlohmann::json v;
  if (field == "screen" && root) v = root->currentFrame();
  else if (field == "label" && root) v = root->currentLabel();
  else v = readField(gHost->stateFields(), gHost->rootFields(), field);
  if (v.is_null()) return nullptr;
  text = v.dump();
  return text.c_str();
}

/// The bounds of the clip at a dot path from the root view, in design pixels, as JSON [x, y, w, h], or null
/// when there is no such clip: the page's tests and benchmarks touch clips where the game shows them. The
/// text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* bg_bounds(const char* path) {
  static std::string text;
  Clip* c = gHost && path ? gHost->stage().find(path) : nullptr;
  if (!c) return nullptr;
  const Rect r = c->bounds();
  text = nlohmann::json::array({r.x, r.y, r.w, r.h}).dump();
  return text.c_str();
}
}

int Host::runWindow(Game& game) {
  setFrameObserver(pageFrameDrawn);
  std::string error;
  if (!openWindow(game, &error)) {
    std::cerr << "bramblegate: " << error << '\n';
    pageStartFailed(error.c_str());
    return 2;
  }
  gHost = this;
  gShown = [this](bool shown) {
    if (shown) window_->activate();
    else window_->deactivate();
  };
  // A finger's minimum target in design pixels, from the CSS pixels the canvas now has a design pixel.
  auto fitFingers = [this] {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->window, &w, &h);
    const StageSettings& view = assets_.settings();
    if (w > 0 && h > 0) stage_->setTouchMinimum({kFingerCssPx * view.width / w, kFingerCssPx * view.height / h});
  };
  fitFingers();
  gTurn = [this, &game, fitFingers] {
    catchUpClock();
    SDL_Event e;
    bool resized = false;
    while (!quit_.requested() && SDL_PollEvent(&e)) {
      resized = resized || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED);
      handleEvent(e);
    }
    if (quit_.requested()) {
      // The way out, as the desktop's: the game keeps what it must, then nothing more runs.
      gEnded = true;
      SDL_DelEventWatch(wakeOnEvent, nullptr);
      cancelTimeout();
      gShown = nullptr;
      closeWindow(game);
      pageGameEnded();
      return;
    }
    if (resized) fitFingers();
    network_->poll();
    afterEvents();
    const Micros now = window_->realNow();
    std::optional<Micros> due = nextWake(now);
    sleepFor(due ? std::optional<double>(double(*due - now) / kMicrosPerMs) : std::nullopt);
  };
  SDL_AddEventWatch(wakeOnEvent, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
  watchPageLifecycle();
  askTurn();
  // The browser calls the loop back from now on; main's caller never sees a return, and the host lives on.
  emscripten_exit_with_live_runtime();
}

}  // namespace bg
