#pragma once
// The window of a windowed run, its cursors, and whether the app is in front.
#include <SDL.h>

#include "platform/host/host.h"
#include "platform/time/scheduler.h"

namespace bg {

/// Size of the first window: the design view scaled by `preferredScale`, made smaller (in the view's
/// proportions) until it fits `fraction` of the display's usable bounds `usable` (an empty `usable`: no
/// limit). Never below one pixel a side.
SDL_Point firstWindowSize(double viewW, double viewH, double preferredScale, const SDL_Rect& usable, double fraction);

struct Host::Window {
  SDL_Window* window = nullptr;
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* hand = nullptr;
  bool active = true;
  Game* game = nullptr;
  Host* host = nullptr;
  Uint64 freq = 1, start = 0;  // the performance counter at the start of the run
  double launched = 0;         // wall seconds when the window was asked for (start-up timings)
  /// Microseconds of real time since the run started.
  Micros realNow() const { return Micros((SDL_GetPerformanceCounter() - start) * 1'000'000 / freq); }
  ~Window() {
    if (arrow) SDL_FreeCursor(arrow);
    if (hand) SDL_FreeCursor(hand);
    if (window) SDL_DestroyWindow(window);
  }
  void deactivate() {
    if (!active) return;
    active = false;
    host->holdSound(true);
    game->deactivate();
  }
  void activate() {
    if (active) return;
    active = true;
    game->activate();
    host->holdSound(false);
  }
};

}  // namespace bg
