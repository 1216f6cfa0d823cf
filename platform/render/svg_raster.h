#pragma once
// The SVG rasteriser behind rasterise() and svgMask(). The desktop has two builds of it: our reader and
// painter on cairo (svg_raster.cpp and svg/, BG_SVG_RASTER on) and one that refuses every SVG
// (svg_raster_none.cpp), for a build that draws its art from pre-rasterised pictures; the browser build has
// its own (platform/browser/svg_raster_browser.cpp).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/raster.h"

namespace bg {

/// `bytes` (an SVG, checked for size by the caller) drawn `scale` times its design size (0 for its own
/// size) as straight-alpha RGBA32. Returns nullptr and sets `error` on failure.
SurfacePtr rasteriseSvg(const std::vector<uint8_t>& bytes, double scale, std::string* error);

}  // namespace bg
