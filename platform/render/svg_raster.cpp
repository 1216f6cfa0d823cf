// SVG drawn by librsvg into cairo image surfaces: the desktop's rasteriser (BG_SVG_RASTER on).
#include "platform/render/svg_raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <memory>

namespace bg {

namespace {

// Owns a cairo image surface.
struct CairoFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using CairoPtr = std::unique_ptr<cairo_surface_t, CairoFree>;

// librsvg's messages may span lines; a reason is one line.
std::string oneLine(std::string m) {
  for (char& c : m)
    if (c == '\n' || c == '\r') c = ' ';
  while (!m.empty() && m.back() == ' ') m.pop_back();
  return m;
}

// SVG goes through librsvg and cairo: several times faster than SDL_image's rasteriser on our art, which
// keeps the first frame of a screen short. Draws `bytes` `scale` times its size into a premultiplied
// native-endian ARGB32 surface.
CairoPtr drawSvg(const std::vector<uint8_t>& bytes, double scale, std::string* error) {
  GError* err = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), gsize(bytes.size()), &err);
  if (!handle) {
    *error = oneLine(std::string("cannot decode the picture: ") + (err ? err->message : "not an SVG"));
    if (err) g_error_free(err);
    return nullptr;
  }
  double w = 0, h = 0;
  if (!svgSize(bytes, &w, &h) && !rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
    g_object_unref(handle);
    *error = "the picture has no size in pixels";
    return nullptr;
  }
  if (w > kMaxPictureSide || h > kMaxPictureSide) {
    g_object_unref(handle);
    *error = "the picture is larger than " + std::to_string(kMaxPictureSide) + " pixels";
    return nullptr;
  }
  if (!(w > 0 && h > 0)) {
    g_object_unref(handle);
    *error = "the picture has no pixels";
    return nullptr;
  }
  int pw = 0, ph = 0;
  svgPixelSize(w, h, scale, &pw, &ph);
  CairoPtr cs(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph));
  cairo_t* cr = cairo_create(cs.get());
  RsvgRectangle viewport{0, 0, double(pw), double(ph)};
  bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &err);
  cairo_destroy(cr);
  g_object_unref(handle);
  if (!drawn || cairo_surface_status(cs.get()) != CAIRO_STATUS_SUCCESS) {
    *error = oneLine(std::string("cannot draw the picture: ") + (err ? err->message : "cairo failed"));
    if (err) g_error_free(err);
    return nullptr;
  }
  cairo_surface_flush(cs.get());
  return cs;
}

}  // namespace

// Cairo's pixels turned into straight-alpha RGBA32 for the textures and masks.
SurfacePtr rasteriseSvg(const std::vector<uint8_t>& bytes, double scale, std::string* error) {
  CairoPtr cs = drawSvg(bytes, scale, error);
  if (!cs) return nullptr;
  int pw = cairo_image_surface_get_width(cs.get()), ph = cairo_image_surface_get_height(cs.get());
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_RGBA32));
  if (!out) {
    *error = SDL_GetError();
    return nullptr;
  }
  const uint8_t* src = cairo_image_surface_get_data(cs.get());
  int srcPitch = cairo_image_surface_get_stride(cs.get());
  auto* dst = static_cast<uint8_t*>(out->pixels);
  for (int y = 0; y < ph; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(src + size_t(y) * size_t(srcPitch));
    uint8_t* o = dst + size_t(y) * size_t(out->pitch);
    for (int x = 0; x < pw; ++x) {
      uint32_t p = in[x];
      uint32_t a = p >> 24;
      uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (a != 0 && a != 0xFF) r = (r * 255 + a / 2) / a, g = (g * 255 + a / 2) / a, b = (b * 255 + a / 2) / a;
      o[x * 4 + 0] = uint8_t(r);
      o[x * 4 + 1] = uint8_t(g);
      o[x * 4 + 2] = uint8_t(b);
      o[x * 4 + 3] = uint8_t(a);
    }
  }
  return out;
}

bool svgMask(const std::vector<uint8_t>& bytes, AlphaMask* mask, std::string* error) {
  std::string why;
  CairoPtr cs;
  if (bytes.empty() || bytes.size() > kMaxPictureBytes) {
    why = "the file is empty or larger than a picture may be";
  } else {
    cs = drawSvg(bytes, 0, &why);
  }
  if (!cs) {
    if (error) *error = why;
    return false;
  }
  // Unpremultiplying leaves alpha as it is, so the alpha bytes of cairo's own pixels decide, as they
  // would after the conversion for drawing.
  int pw = cairo_image_surface_get_width(cs.get()), ph = cairo_image_surface_get_height(cs.get());
  const uint8_t* src = cairo_image_surface_get_data(cs.get());
  int srcPitch = cairo_image_surface_get_stride(cs.get());
  *mask = AlphaMask(pw, ph);
  for (int y = 0; y < ph; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(src + size_t(y) * size_t(srcPitch));
    uint64_t* out = mask->row(y);
    for (int x0 = 0; x0 < pw; x0 += 64) {
      uint64_t word = 0;
      for (int x = x0, end = std::min(pw, x0 + 64); x < end; ++x)
        word |= uint64_t((in[x] >> 24) >= kOpaqueAlpha) << (x - x0);
      out[x0 / 64] = word;
    }
  }
  return true;
}

std::string svgRasteriserVersion() {
  return "librsvg " + std::to_string(LIBRSVG_MAJOR_VERSION) + "." + std::to_string(LIBRSVG_MINOR_VERSION) + "." +
         std::to_string(LIBRSVG_MICRO_VERSION) + ", cairo " + cairo_version_string();
}

}  // namespace bg
