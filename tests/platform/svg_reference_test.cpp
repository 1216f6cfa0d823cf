// Our SVG painter against librsvg, the reference: every picture of assets/art drawn by both at several output
// scales, pixel by pixel.
#include <cairo.h>
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/raster.h"

namespace bg::test {
namespace {

std::vector<uint8_t> readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// librsvg's drawing of `bytes` into a `w` x `h` premultiplied ARGB32 surface, or null.
cairo_surface_t* reference(const std::vector<uint8_t>& bytes, int w, int h) {
  GError* err = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), gsize(bytes.size()), &err);
  if (!handle) {
    g_clear_error(&err);
    return nullptr;
  }
  cairo_surface_t* cs = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(cs);
  RsvgRectangle viewport{0, 0, double(w), double(h)};
  bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &err);
  cairo_destroy(cr);
  g_object_unref(handle);
  g_clear_error(&err);
  cairo_surface_flush(cs);
  if (drawn) return cs;
  cairo_surface_destroy(cs);
  return nullptr;
}

// How two drawings of a picture differ: the pixels whose premultiplied channels differ by more than
// kChannelSlack (edges antialiased a little differently stay under it), and the largest difference seen.
struct Difference {
  int pixels = 0, worst = 0;
};

constexpr int kChannelSlack = 40;

Difference compare(const SDL_Surface& ours, cairo_surface_t* ref) {
  Difference d;
  const uint8_t* rp = cairo_image_surface_get_data(ref);
  int stride = cairo_image_surface_get_stride(ref);
  for (int y = 0; y < ours.h; ++y) {
    const auto* o = static_cast<const uint8_t*>(ours.pixels) + size_t(y) * size_t(ours.pitch);
    const auto* r = reinterpret_cast<const uint32_t*>(rp + size_t(y) * size_t(stride));
    for (int x = 0; x < ours.w; ++x) {
      int a = o[x * 4 + 3];
      // Ours is straight alpha, cairo's premultiplied: both compared premultiplied.
      int mine[4] = {o[x * 4] * a / 255, o[x * 4 + 1] * a / 255, o[x * 4 + 2] * a / 255, a};
      uint32_t p = r[x];
      int theirs[4] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF), int(p >> 24)};
      int worst = 0;
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(mine[c] - theirs[c]));
      d.worst = std::max(d.worst, worst);
      d.pixels += worst > kChannelSlack;
    }
  }
  return d;
}

// A picture passes with at most this share of its pixels beyond the slack: a shape missing, moved or drawn at
// the wrong opacity changes far more, even a small one in a large picture.
constexpr double kMaxDifferingShare = 0.0005;

TEST(SvgReference, EveryShippedPictureMatchesLibrsvgAtEachScale) {
  const double scales[] = {1, 1.5, 2.25};
  int checked = 0;
  for (const auto& e : std::filesystem::directory_iterator(BG_ASSET_DIR "/art")) {
    if (e.path().extension() != ".svg") continue;
    std::vector<uint8_t> bytes = readBytes(e.path());
    for (double scale : scales) {
      SCOPED_TRACE(e.path().filename().string() + " at " + std::to_string(scale));
      std::string why;
      SurfacePtr ours = rasterise(bytes, true, scale, &why);
      ASSERT_TRUE(ours) << why;
      cairo_surface_t* ref = reference(bytes, ours->w, ours->h);
      ASSERT_TRUE(ref);
      Difference d = compare(*ours, ref);
      cairo_surface_destroy(ref);
      double share = double(d.pixels) / (double(ours->w) * ours->h);
      EXPECT_LE(share, kMaxDifferingShare) << d.pixels << " pixels differ, by up to " << d.worst;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace bg::test
