/*
 * Turns a picture's file bytes into an RGBA32 surface, and finds an SVG's size without drawing it.
 * `rasterise` checks the byte count, picks the SVG rasteriser or the PNG decoder, and converts the
 * result when needed, so that callers can read alpha as the fourth byte of a pixel. `svgSize` only
 * searches the text of the root tag, so the start of a file is enough for it. `svgPixelSize` does
 * the scale arithmetic alone, which lets `Picture::loadRaster` check a pre-rasterised PNG against
 * its design size.
 */
#include "platform/render/raster.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/render/png_file.h"
#include "platform/render/svg_raster.h"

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
    // In `stroke-width="2" width="10"` a search for width passes over the first hit, which follows
    // a hyphen, and takes the second.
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
  // For "12.5px " the number stops at the p and the trailing space is trimmed; "50%" leaves "%"
  // and is refused.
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
  // When the tag does not end within the given bytes the answer is false, and `Picture::load`
  // falls back on rasterising the whole file for its size.
  size_t close = text.find('>', open);
  if (close == std::string_view::npos) return false;
  std::string_view tag = text.substr(open, close - open);
  return pixelLength(attribute(tag, "width"), w) && pixelLength(attribute(tag, "height"), h);
}

void svgPixelSize(double w, double h, double scale, int* pw, int* ph) {
  if (scale <= 0) scale = 1;
  // A 1000x500 picture at scale 10 is held to 8192 / 1000 = 8.192, giving 8192x4096: one factor
  // for both sides keeps the proportions.
  if (w > 0 && h > 0) scale = std::min({scale, kMaxPictureSide / w, kMaxPictureSide / h});
  *pw = std::max(1, int(std::lround(w * scale)));
  *ph = std::max(1, int(std::lround(h * scale)));
}

SurfacePtr rasterise(const std::vector<uint8_t>& bytes, bool svg, double scale, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return SurfacePtr();
  };
  if (bytes.empty()) return fail("the file is empty");
  if (bytes.size() > kMaxPictureBytes) return fail("the file is larger than a picture may be");
  std::string why;
  SurfacePtr raw = svg ? rasteriseSvg(bytes, scale, &why) : decodePng(bytes, &why);
  if (!raw) return fail(why);
  if (raw->w <= 0 || raw->h <= 0) return fail("the picture has no pixels");
  if (raw->format->format == SDL_PIXELFORMAT_RGBA32) return raw;
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return fail(std::string("cannot convert the picture: ") + SDL_GetError());
  return rgba;
}

}  // namespace bg
