/*
 * Copies a picture's alpha into the middle of a larger, zeroed plane, blurs that in place by rows
 * and then columns in each pass, and writes it out as the alpha of a white surface. A running sum
 * keeps the cost per pixel independent of the box size.
 */
#include "platform/render/glow_shape.h"

#include <algorithm>
#include <vector>

namespace bg {

namespace {

// One box blur along a line of `n` values `step` apart, in place; `line` is scratch of at least n.
void boxLine(uint8_t* data, int n, int step, int box, std::vector<uint32_t>& line) {
  // The copy keeps the input readable after its place in `data` is overwritten: the sum still has
  // to subtract those values.
  for (int i = 0; i < n; ++i) line[size_t(i)] = data[size_t(i) * size_t(step)];
  // out[i] = mean of in[i - left .. i - left + box - 1], values outside the line being 0.
  int left = box / 2;
  uint32_t sum = 0;
  for (int k = -left; k < box - left; ++k)
    if (k >= 0 && k < n) sum += line[size_t(k)];
  for (int i = 0; i < n; ++i) {
    data[size_t(i) * size_t(step)] = uint8_t(sum / uint32_t(box));
    int out = i - left, in = i - left + box;
    if (out >= 0 && out < n) sum -= line[size_t(out)];
    if (in >= 0 && in < n) sum += line[size_t(in)];
  }
}

}  // namespace

GlowShape blurAlpha(const SDL_Surface& src, int boxW, int boxH, int passes) {
  boxW = std::max(1, boxW), boxH = std::max(1, boxH), passes = std::max(1, passes);
  GlowShape g;
  // A pass spreads alpha by at most box / 2 pixels, so this leaves a clear border: box 5 with 2
  // passes reaches 4 pixels and pads 6.
  g.padX = passes * (boxW / 2 + 1);
  g.padY = passes * (boxH / 2 + 1);
  int w = src.w + 2 * g.padX, h = src.h + 2 * g.padY;
  g.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!g.surface) return {};
  std::vector<uint8_t> alpha(size_t(w) * size_t(h), 0);
  const auto* in = static_cast<const uint8_t*>(src.pixels);
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x)
      alpha[size_t(y + g.padY) * size_t(w) + size_t(x + g.padX)] =
          in[size_t(y) * size_t(src.pitch) + size_t(x) * 4 + 3];
  std::vector<uint32_t> line(size_t(std::max(w, h)));
  for (int p = 0; p < passes; ++p) {
    if (boxW > 1)
      for (int y = 0; y < h; ++y) boxLine(alpha.data() + size_t(y) * size_t(w), w, 1, boxW, line);
    if (boxH > 1)
      for (int x = 0; x < w; ++x) boxLine(alpha.data() + x, h, w, boxH, line);
  }
  auto* out = static_cast<uint8_t*>(g.surface->pixels);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = out + size_t(y) * size_t(g.surface->pitch);
    for (int x = 0; x < w; ++x) {
      row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
      row[x * 4 + 3] = alpha[size_t(y) * size_t(w) + size_t(x)];
    }
  }
  return g;
}

}  // namespace bg
