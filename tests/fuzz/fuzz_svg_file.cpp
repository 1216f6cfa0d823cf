// Fuzz target: one SVG file, read and painted at two scales and turned into a hit mask. Whatever the bytes,
// the reader refuses what it cannot draw with an error, never crashes, hangs or leaks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/raster.h"

namespace {

// Larger pictures are legal but only slow the search: the size checks are the loader's tests' business.
constexpr double kMaxPixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  double w = 0, h = 0;
  if (bg::svgSize(bytes, &w, &h) && w * h > kMaxPixels) return 0;
  std::string why;
  for (double scale : {0.5, 1.75}) bg::rasterise(bytes, true, scale, &why);
  bg::AlphaMask mask;
  bg::svgMask(bytes, &mask, &why);
  return 0;
}
