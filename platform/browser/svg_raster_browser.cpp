// The browser build's SVG rasteriser: the browser's own SVG renderer. Every SVG of the asset package was
// decoded into one atlas image before the game started (platform/browser/svg_pictures.js), so a picture is
// drawn here synchronously, at any scale, by drawing its place in the atlas onto a canvas of the output size
// and reading the pixels back (straight alpha, as the canvas gives them).
#include <emscripten.h>

#include <algorithm>

#include "platform/render/svg_raster.h"

namespace bg {

namespace {

// What drawDecodedSvg answers.
enum DrawResult : int {
  kDrawn = 0,
  kNotDecoded = 1,  // the picture is not in the atlas (not in the asset package, or the atlas failed)
  kCanvasFailed = 2,
};

// Draws the SVG whose bytes are `svg` (`n` of them) at `w` x `h` pixels into `out` (w * h * 4 bytes, RGBA);
// answers a DrawResult.
// clang-format off
EM_JS(int, drawDecodedSvg, (const uint8_t* svg, int n, int w, int h, uint8_t* out), {
  var p = Module.bgSvgPicture ? Module.bgSvgPicture(HEAPU8.subarray(svg, svg + n)) : null;
  if (!p) return 1;
  try {
    var canvas = Module.bgSvgCanvas;
    if (!canvas) canvas = Module.bgSvgCanvas = document.createElement("canvas");
    canvas.width = w;
    canvas.height = h;
    var ctx = canvas.getContext("2d", {willReadFrequently : true});
    ctx.clearRect(0, 0, w, h);
    ctx.drawImage(p.image, p.x, p.y, p.w, p.h, 0, 0, w, h);
    HEAPU8.set(ctx.getImageData(0, 0, w, h).data, out);
    // A canvas keeps its pixels; a small one frees them until the next picture.
    canvas.width = canvas.height = 1;
    return 0;
  } catch (e) {
    return 2;
  }
});
// clang-format on

SurfacePtr draw(const std::vector<uint8_t>& bytes, double scale, std::string* error) {
  double w = 0, h = 0;
  if (!svgSize(bytes, &w, &h)) {
    *error = "the picture has no width and height in pixels";
    return nullptr;
  }
  if (w > kMaxPictureSide || h > kMaxPictureSide) {
    *error = "the picture is larger than " + std::to_string(kMaxPictureSide) + " pixels";
    return nullptr;
  }
  int pw = 0, ph = 0;
  svgPixelSize(w, h, scale, &pw, &ph);
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_RGBA32));
  if (!out) {
    *error = SDL_GetError();
    return nullptr;
  }
  // The surface's rows are packed (pitch = 4 * width) for RGBA32, as the canvas gives them.
  if (out->pitch != pw * 4) {
    *error = "unexpected row padding in the picture's surface";
    return nullptr;
  }
  switch (drawDecodedSvg(bytes.data(), int(bytes.size()), pw, ph, static_cast<uint8_t*>(out->pixels))) {
    case kDrawn: return out;
    case kNotDecoded: *error = "the browser could not decode the picture"; return nullptr;
    default: *error = "the browser could not draw the picture"; return nullptr;
  }
}

}  // namespace

SurfacePtr rasteriseSvg(const std::vector<uint8_t>& bytes, double scale, std::string* error) {
  return draw(bytes, scale, error);
}

bool svgMask(const std::vector<uint8_t>& bytes, AlphaMask* mask, std::string* error) {
  std::string why;
  SurfacePtr s;
  if (bytes.empty() || bytes.size() > kMaxPictureBytes) why = "the file is empty or larger than a picture may be";
  else s = draw(bytes, 0, &why);
  if (!s) {
    if (error) *error = why;
    return false;
  }
  *mask = AlphaMask(s->w, s->h);
  const auto* px = static_cast<const uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; ++y) {
    const uint8_t* row = px + size_t(y) * size_t(s->pitch);
    for (int x = 0; x < s->w; ++x)
      if (row[x * 4 + 3] >= kOpaqueAlpha) mask->set(x, y);
  }
  return true;
}

std::string svgRasteriserVersion() { return "the browser's SVG renderer"; }

}  // namespace bg
