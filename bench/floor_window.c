/* The floor the window's figures are measured against: the least an SDL program can do with a window on the
 * software renderer (framebuffer acceleration off, as the game runs it). It opens a window of the size asked,
 * draws one full-window picture and shows it; with --animate it scrolls that picture by a pixel a frame at
 * 30 frames a second until closed, otherwise it sleeps in the event wait. Like the game it writes
 * "first frame shown at SECONDS" (wall clock) to standard error, for scripts/measure-window.sh.
 * usage: floor_window WIDTHxHEIGHT [--animate] */
#include <SDL.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

enum { kFps = 30 };

static double wall_seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* A full-window picture: a gradient with a grid, so that every frame moves every pixel. */
static SDL_Texture* make_picture(SDL_Renderer* r, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return NULL;
  for (int y = 0; y < h; ++y) {
    Uint32* row = (Uint32*)((Uint8*)s->pixels + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      Uint32 grid = (x % 40 == 0 || y % 40 == 0) ? 0x40 : 0;
      row[x] = 0xFF000000u | (Uint32)(x * 255 / w) << 16 | (Uint32)(y * 255 / h) << 8 | grid;
    }
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  return t;
}

int main(int argc, char** argv) {
  int w = 0, h = 0;
  if (argc < 2 || sscanf(argv[1], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
    fprintf(stderr, "usage: floor_window WIDTHxHEIGHT [--animate]\n");
    return 2;
  }
  const int animate = argc > 2 && strcmp(argv[2], "--animate") == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "floor_window: %s\n", SDL_GetError());
    return 2;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
  SDL_Texture* picture = r ? make_picture(r, w, h) : NULL;
  if (!picture) {
    fprintf(stderr, "floor_window: %s\n", SDL_GetError());
    return 2;
  }
  SDL_RenderCopy(r, picture, NULL, NULL);
  SDL_RenderPresent(r);
  fprintf(stderr, "first frame shown at %.6f\n", wall_seconds());

  Uint64 next = SDL_GetTicks64();
  int shift = 0;
  for (;;) {
    SDL_Event e;
    int got;
    if (animate) {
      Uint64 now = SDL_GetTicks64();
      got = SDL_WaitEventTimeout(&e, next > now ? (int)(next - now) : 0);
    } else {
      got = SDL_WaitEvent(&e);
    }
    if (got && e.type == SDL_QUIT) break;
    if (!animate || SDL_GetTicks64() < next) continue;
    next += 1000 / kFps;
    shift = (shift + 1) % w;
    SDL_Rect left = {shift, 0, w - shift, h}, right = {0, 0, shift, h};
    SDL_Rect to_left = {0, 0, w - shift, h}, to_right = {w - shift, 0, shift, h};
    SDL_RenderCopy(r, picture, &left, &to_left);
    SDL_RenderCopy(r, picture, &right, &to_right);
    SDL_RenderPresent(r);
  }
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
