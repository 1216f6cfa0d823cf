/*
 * Converts a Cairo image pixel by pixel, reading each word with shifts and writing four separate
 * bytes, so the R, G, B, A order in memory holds on either endianness; `cs` is only read and stays
 * the caller's.
 */
#include "platform/render/cairo_surface.h"

#include <cstdint>

namespace bg {

SurfacePtr straightRgba(cairo_surface_t* cs, std::string* error) {
  cairo_format_t format = cairo_image_surface_get_format(cs);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
    if (error) *error = "an unexpected pixel format";
    return nullptr;
  }
  int pw = cairo_image_surface_get_width(cs), ph = cairo_image_surface_get_height(cs);
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_RGBA32));
  if (!out) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // Cairo's pixels are native-endian words, premultiplied; RGB24 leaves its top byte undefined.
  bool opaque = format == CAIRO_FORMAT_RGB24;
  const uint8_t* src = cairo_image_surface_get_data(cs);
  int stride = cairo_image_surface_get_stride(cs);
  for (int y = 0; y < ph; ++y) {
    // Each side steps by its own row length, since either may pad rows beyond `pw * 4` bytes.
    const auto* in = reinterpret_cast<const uint32_t*>(src + size_t(y) * size_t(stride));
    uint8_t* o = static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch);
    for (int x = 0; x < pw; ++x) {
      uint32_t p = in[x], a = opaque ? 0xFF : p >> 24;
      uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Adding `a / 2` rounds to nearest: alpha 128 with red 64 gives (16320 + 64) / 128 = 128.
      // Alpha 0 must skip the division, and 255 needs none.
      if (a != 0 && a != 0xFF) r = (r * 255 + a / 2) / a, g = (g * 255 + a / 2) / a, b = (b * 255 + a / 2) / a;
      o[x * 4 + 0] = uint8_t(r);
      o[x * 4 + 1] = uint8_t(g);
      o[x * 4 + 2] = uint8_t(b);
      o[x * 4 + 3] = uint8_t(a);
    }
  }
  return out;
}

}  // namespace bg
