/* The floor of a still page's cost: an SDL page built by the same emscripten with the same SDL as the game,
 * which opens a window that follows the page's size, draws one frame and then runs nothing (no loop, no
 * timer). With ?redrawMs=N in its address it draws the whole frame again every N ms instead, from a timeout,
 * the floor of a scene whose clock changes once a second. bench/web/still_scene_cpu.mjs measures the browser's
 * CPU on it beside the game's still scene. */
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

static SDL_Renderer* renderer;
static int redrawMs;
static int drawn;

static void draw(void* unused) {
  (void)unused;
  SDL_SetRenderDrawColor(renderer, 43, 29, 18, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, 255, 244, 220, 255);
  SDL_Rect box = {100 + drawn % 2 * 10, 100, 200, 100}; /* a change in every frame */
  SDL_RenderFillRect(renderer, &box);
  SDL_RenderPresent(renderer);
  ++drawn;
  emscripten_run_script("window.stillFloorDrawn = (window.stillFloorDrawn || 0) + 1");
  if (redrawMs > 0) emscripten_set_timeout(draw, redrawMs, NULL);
}

int main(void) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("still", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 844, 390,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  renderer = window ? SDL_CreateRenderer(window, -1, 0) : NULL;
  if (!renderer) return 1;
  redrawMs = emscripten_run_script_int("Number(new URLSearchParams(location.search).get('redrawMs')) || 0");
  draw(NULL);
  /* The page stays as drawn; SDL's own event handlers stay installed, as the game's are. */
  emscripten_exit_with_live_runtime();
  return 0;
}
