#pragma once
// Decoding picture bytes into RGBA surfaces: SVG at any scale, PNG at its own size. SVG needs the build's
// SVG rasteriser (BG_SVG_RASTER); a build without one refuses SVG with a reason and draws pre-rasterised art.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/picture.h"

#ifndef BG_SVG_RASTER
#error "BG_SVG_RASTER (1: SVG rasterised by this build, 0: only pre-rasterised art) comes from bg_platform"
#endif

namespace bg {

/// Whether this build rasterises SVG itself; without, SVG art is drawn only from pre-rasterised pictures.
inline constexpr bool kSvgRaster = BG_SVG_RASTER != 0;

/// Why an SVG is refused by a build without an SVG rasteriser.
inline constexpr const char* kNoSvgRaster = "this build draws SVG art only from pre-rasterised pictures";

/// Longest side, in pixels, of any rasterisation: larger pictures are refused, larger scales reduced.
inline constexpr int kMaxPictureSide = 8192;

/// Largest picture file read, in bytes.
inline constexpr size_t kMaxPictureBytes = size_t(64) << 20;

/// Frees an SDL surface.
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
/// An owned SDL surface.
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

/// Decodes `bytes` to an RGBA32 surface (bytes R, G, B, A in memory). An SVG is rasterised `scale` times
/// its own size (0 for its own size; the scale is reduced to keep within kMaxPictureSide); a PNG keeps
/// its size. Returns nullptr and sets `error` on failure.
SurfacePtr rasterise(const std::vector<uint8_t>& bytes, bool svg, double scale, std::string* error);

/// The opacity mask of an SVG rasterised at its own size (one bit a pixel, alpha at or above kOpaqueAlpha),
/// read straight from the rasteriser's alpha: the same bits as a mask taken from `rasterise(bytes, true, 0)`
/// without building the RGBA surface. Returns false and sets `error` on failure.
bool svgMask(const std::vector<uint8_t>& bytes, AlphaMask* mask, std::string* error);

/// The pixel size `rasterise(svg, true, scale)` gives an SVG of design size `w` x `h` (both positive):
/// each side times the scale (1 for 0), rounded, at least 1, the scale reduced to keep within kMaxPictureSide.
void svgPixelSize(double w, double h, double scale, int* pw, int* ph);

/// Names the SVG rasteriser and its libraries' versions ("none" without one): what drew a picture's pixels.
std::string svgRasteriserVersion();

/// Width and height from the root <svg> element, when both are plain numbers (optionally "px").
bool svgSize(const std::vector<uint8_t>& bytes, double* w, double* h);

}  // namespace bg
