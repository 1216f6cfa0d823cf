#pragma once
// The SVG rasteriser behind rasterise() and svgMask(). Two builds of it exist: librsvg and cairo
// (svg_raster.cpp, BG_SVG_RASTER on) and one that refuses every SVG (svg_raster_none.cpp), for a build
// that has neither library and draws its art from pre-rasterised pictures.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/raster.h"

namespace bg {

/// `bytes` (an SVG, checked for size by the caller) drawn `scale` times its design size (0 for its own
/// size) as straight-alpha RGBA32. Returns nullptr and sets `error` on failure.
SurfacePtr rasteriseSvg(const std::vector<uint8_t>& bytes, double scale, std::string* error);

}  // namespace bg
