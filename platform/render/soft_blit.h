#pragma once
// Drawing premultiplied ARGB pictures straight onto a 32-bit xRGB surface (a window's or a headless one):
// a picture shown at the size it was rasterised for is copied row by row, anything else is resampled.
// SDL's software renderer would blend and scale through its generic per-pixel paths instead.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/core/geometry.h"

namespace bg {

/// Pixels as premultiplied ARGB, one 32-bit word each (alpha in the top byte), row by row.
struct SoftImage {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  bool opaque = false;  // every pixel fully opaque
  bool empty() const { return px.empty(); }
};

/// Whether `s` is a surface these functions draw on: 32 bits a pixel, red, green and blue in bits 16, 8, 0.
bool softTarget(const SDL_Surface& s);

/// `rgba` (RGBA32, straight alpha) premultiplied.
SoftImage premultiplied(const SDL_Surface& rgba);

/// Fills `r` of `dst` with the colour `rgb` (0xRRGGBB), fully opaque.
void softFill(SDL_Surface& dst, const SDL_Rect& r, uint32_t rgb);

/// Draws the pixels `src` of `img` (in image pixels) placed by `m` (image pixels to output pixels) over
/// `dst`, inside `clip` only, each channel multiplied by `mod`. A translation by whole pixels (within a
/// hundredth of one) is a copy; a scale alone is sampled between pixels; a turn takes the nearest pixel.
void softDraw(SDL_Surface& dst, const SoftImage& img, const Rect& src, const Affine& m, const SDL_Rect& clip,
              SDL_Color mod);

}  // namespace bg
