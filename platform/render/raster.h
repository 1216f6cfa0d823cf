#pragma once
// Decoding picture bytes into RGBA surfaces: SVG at any scale, PNG at its own size.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/picture.h"

namespace bg {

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

/// Width and height from the root <svg> element, when both are plain numbers (optionally "px").
bool svgSize(const std::vector<uint8_t>& bytes, double* w, double* h);

}  // namespace bg
