#include "platform/render/raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace bg {

namespace {

// The value of attribute `name` inside the tag text `tag`, or empty when absent.
std::string_view attribute(std::string_view tag, std::string_view name) {
  size_t at = 0;
  while ((at = tag.find(name, at)) != std::string_view::npos) {
    // A whole attribute name: preceded by white space, followed by optional spaces and '='.
    bool start = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    size_t p = at + name.size();
    while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
    if (start && p < tag.size() && tag[p] == '=') {
      ++p;
      while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
      if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) return {};
      char quote = tag[p];
      size_t end = tag.find(quote, p + 1);
      if (end == std::string_view::npos) return {};
      return tag.substr(p + 1, end - p - 1);
    }
    at = p;
  }
  return {};
}

// A length in design pixels: a number with no unit or "px"; false for other units and percentages.
bool pixelLength(std::string_view v, double* out) {
  std::string text(v);
  char* end = nullptr;
  double d = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return false;
  std::string_view unit(end);
  while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.remove_suffix(1);
  if (!unit.empty() && unit != "px") return false;
  if (!std::isfinite(d) || d <= 0) return false;
  *out = d;
  return true;
}

}  // namespace

bool svgSize(const std::vector<uint8_t>& bytes, double* w, double* h) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  size_t open = text.find("<svg");
  if (open == std::string_view::npos) return false;
  size_t close = text.find('>', open);
  if (close == std::string_view::npos) return false;
  std::string_view tag = text.substr(open, close - open);
  return pixelLength(attribute(tag, "width"), w) && pixelLength(attribute(tag, "height"), h);
}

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
  if (scale <= 0) scale = 1;
  scale = std::min({scale, kMaxPictureSide / w, kMaxPictureSide / h});
  int pw = std::max(1, int(std::lround(w * scale)));
  int ph = std::max(1, int(std::lround(h * scale)));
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

}  // namespace

SurfacePtr rasterise(const std::vector<uint8_t>& bytes, bool svg, double scale, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return SurfacePtr();
  };
  if (bytes.empty()) return fail("the file is empty");
  if (bytes.size() > kMaxPictureBytes) return fail("the file is larger than a picture may be");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return fail(SDL_GetError());
  SurfacePtr raw;
  if (svg) {
    SDL_RWclose(rw);
    std::string why;
    raw = rasteriseSvg(bytes, scale, &why);
    if (!raw) return fail(why);
  } else {
    raw.reset(IMG_Load_RW(rw, 1));
  }
  if (!raw) return fail(std::string("cannot decode the picture: ") + IMG_GetError());
  if (raw->w <= 0 || raw->h <= 0) return fail("the picture has no pixels");
  if (raw->format->format == SDL_PIXELFORMAT_RGBA32) return raw;
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return fail(std::string("cannot convert the picture: ") + SDL_GetError());
  return rgba;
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

}  // namespace bg
