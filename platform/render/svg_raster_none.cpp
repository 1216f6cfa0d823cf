// The build without an SVG rasteriser: every SVG is refused with the reason, so a picture that was not
// pre-rasterised fails its load with a clear message instead of drawing as a blank.
#include "platform/render/svg_raster.h"

namespace bg {

SurfacePtr rasteriseSvg(const std::vector<uint8_t>&, double, std::string* error) {
  if (error) *error = kNoSvgRaster;
  return nullptr;
}

bool svgMask(const std::vector<uint8_t>&, AlphaMask*, std::string* error) {
  if (error) *error = kNoSvgRaster;
  return false;
}

std::string svgRasteriserVersion() { return "none"; }

}  // namespace bg
