// The browser page's frame loop. The browser owns the loop: it calls `frame` once an animation frame, which
// takes the pending SDL events, brings the clock to real time and draws when something changed. The page
// going out of sight (the tab hidden, the phone locked, the page closed) is the deactivation that saves,
// handled at once inside the browser's event, as the desktop handles SDL's background event.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <functional>
#include <iostream>
#include <string>

#include "platform/driver/script_driver.h"
#include "platform/host/host.h"
#include "platform/host/window.h"

namespace bg {

namespace {

// The one game of the page: the browser's callbacks reach it through these.
std::function<void()> gFrame;
std::function<void(bool)> gShown;
Host* gHost = nullptr;

void frame() {
  if (gFrame) gFrame();
}

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (gShown) gShown(!e->hidden);
  return EM_FALSE;
}

// pagehide comes when the page is left or closed, which a phone may do without hiding it first; pageshow
// when it comes back from the browser's page cache.
EM_JS(void, watchPageLifecycle, (), {
  window.addEventListener("pagehide", function() { Module._bg_page_shown(0); });
  window.addEventListener("pageshow", function() {
    if (document.visibilityState === "visible") Module._bg_page_shown(1);
  });
});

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
}

/// The value of a script-driver field as JSON text, or null when there is no such field: the page's test
/// waits on the game's state with it. Besides the driver's fields, "screen" is the root's state and "label"
/// its label, as the driver's screen events give them. The text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* bg_field(const char* name) {
  static std::string text;
  if (!gHost || !name) return nullptr;
  const Clip* root = gHost->stage().root();
  const std::string field = name;
  nlohmann::json v;
  if (field == "screen" && root)
    v = root->currentFrame();
  else if (field == "label" && root)
    v = root->currentLabel();
  else
    v = readField(gHost->stateFields(), gHost->rootFields(), field);
  if (v.is_null()) return nullptr;
  text = v.dump();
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
    if (shown)
      window_->activate();
    else
      window_->deactivate();
  };
  gFrame = [this, &game] {
    SDL_Event e;
    while (!quit_.requested() && SDL_PollEvent(&e)) handleEvent(e);
    if (quit_.requested()) {
      // The way out, as the desktop's: the game keeps what it must, then nothing more runs.
      emscripten_cancel_main_loop();
      gShown = nullptr;
      closeWindow(game);
      pageGameEnded();
      return;
    }
    network_->poll();
    afterEvents();
  };
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
  watchPageLifecycle();
  // The browser calls `frame` from now on; main's caller never sees a return, and the host lives on.
  emscripten_set_main_loop(frame, 0, EM_TRUE);
  return 0;
}

}  // namespace bg
