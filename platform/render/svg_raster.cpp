// SVG read by our own reader (svg/reader.cpp) and painted by cairo (svg/painter.cpp) into image surfaces:
// the desktop's rasteriser (BG_SVG_RASTER on).
#include "platform/render/svg_raster.h"

#include <algorithm>

#include "platform/render/cairo_surface.h"
#include "platform/render/svg/document.h"
#include "platform/render/svg/painter.h"

namespace bg {

namespace {

// Parses `bytes` and draws them `scale` times their size into a premultiplied native-endian ARGB32 surface.
CairoPtr drawSvg(const std::vector<uint8_t>& bytes, double scale, std::string* error) {
  svg::Document doc;
  if (!svg::readSvgDocument(bytes, &doc, error)) return nullptr;
  if (doc.width > kMaxPictureSide || doc.height > kMaxPictureSide) {
    *error = "the picture is larger than " + std::to_string(kMaxPictureSide) + " pixels";
    return nullptr;
  }
  int pw = 0, ph = 0;
  svgPixelSize(doc.width, doc.height, scale, &pw, &ph);
  CairoPtr cs(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph));
  cairo_t* cr = cairo_create(cs.get());
  svg::paintSvg(cr, doc, pw, ph);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status != CAIRO_STATUS_SUCCESS || cairo_surface_status(cs.get()) != CAIRO_STATUS_SUCCESS) {
    *error = std::string("cannot draw the picture: ") + cairo_status_to_string(status);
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
  return straightRgba(cs.get(), error);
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
  // Names the painter's own revision too: a change to how it draws must rebuild pre-rasterised art.
  return std::string("bg svg ") + std::to_string(svg::kPainterRevision) + ", cairo " + cairo_version_string();
}

}  // namespace bg
