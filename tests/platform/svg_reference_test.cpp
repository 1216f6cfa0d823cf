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

// Draws `bytes` at `scale` with ours and with librsvg and expects them within the slack.
void expectMatchesReference(const std::vector<uint8_t>& bytes, double scale) {
  std::string why;
  SurfacePtr ours = rasterise(bytes, true, scale, &why);
  ASSERT_TRUE(ours) << why;
  cairo_surface_t* ref = reference(bytes, ours->w, ours->h);
  ASSERT_TRUE(ref);
  Difference d = compare(*ours, ref);
  cairo_surface_destroy(ref);
  double share = double(d.pixels) / (double(ours->w) * ours->h);
  EXPECT_LE(share, kMaxDifferingShare) << d.pixels << " pixels differ, by up to " << d.worst;
}

TEST(SvgReference, EveryShippedPictureMatchesLibrsvgAtEachScale) {
  const double scales[] = {1, 1.5, 2.25};
  int checked = 0;
  for (const auto& e : std::filesystem::directory_iterator(BG_ASSET_DIR "/art")) {
    if (e.path().extension() != ".svg") continue;
    std::vector<uint8_t> bytes = readBytes(e.path());
    for (double scale : scales) {
      SCOPED_TRACE(e.path().filename().string() + " at " + std::to_string(scale));
      expectMatchesReference(bytes, scale);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

// What the shipped art does not use yet but the painter reads: each drawing compared with librsvg at two scales.
TEST(SvgReference, TheRestOfTheSubsetMatchesLibrsvg) {
  struct Case {
    const char* what;
    const char* content;  // inside <svg width="60" height="40" viewBox="0 0 60 40">
  };
  const Case cases[] = {
      {"matrix and skew transforms",
       R"svg(<rect x="5" y="5" width="20" height="10" transform="matrix(1 0.3 -0.2 1 8 2)"/>
        <rect x="30" y="5" width="15" height="15" fill="#f80" transform="skewX(20)"/>
        <rect x="30" y="22" width="15" height="10" fill="#08f" transform="skewY(-15) scale(1,0.8)"/>)svg"},
      {"rotation about a centre",
       R"svg(<rect x="20" y="10" width="20" height="20" fill="#2a6" transform="rotate(30 30 20)"/>)svg"},
      {"smooth curves reflect the last control",
       R"svg(<path d="M5 30 C10 5 20 5 25 20 S40 35 45 10 M5 35 Q15 20 25 35 T45 35 t10 -10" fill="none" stroke="#000"
        stroke-width="2"/>)svg"},
      {"relative commands after a close and compact arc flags",
       R"svg(<path d="M5 5h10v10h-10z m20 0 h10v10h-10z M45 20 a8 6 30 1055 10 a4 4 0 01-4 4" fill="#c33"
        stroke="#113" stroke-width="1.5"/>)svg"},
      {"implicit lines after a move and repeated arguments", R"svg(<path d="M5 5 20 5 20 20 l5 5 5 -5 10 0" fill="none"
        stroke="#363" stroke-width="3" stroke-linejoin="miter" stroke-linecap="square"/>)svg"},
      {"short and alpha colours, fill and stroke opacities", R"svg(<rect x="5" y="5" width="30" height="20" fill="#3a9"
        stroke="#12345680" stroke-width="6" fill-opacity="0.5"/><circle cx="35" cy="25" r="12" fill="#f00c"
        stroke="#00f" stroke-opacity="0.3" stroke-width="4"/>)svg"},
      {"dashes with an offset, bevel joins and even-odd fill",
       R"svg(<path d="M5 5 L55 5 L30 35 Z M20 10 L40 10 L30 25 Z"
        fill="#963" fill-rule="evenodd" stroke="#000" stroke-width="2" stroke-dasharray="5 2 1"
        stroke-dashoffset="3" stroke-linejoin="bevel"/>)svg"},
      {"a gradient in the shape's box with its own transform",
       R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="100%" y2="0" gradientTransform="rotate(30)">
        <stop offset="10%" stop-color="#f00"/><stop offset="0.5" stop-color="#0f0" stop-opacity="0.5"/>
        <stop offset="0.9" stop-color="#00f"/></linearGradient></defs>
        <ellipse cx="30" cy="20" rx="25" ry="15" fill="url(#g)" stroke="url(#g)" stroke-width="3"/>)svg"},
      {"nested group opacities and inherited style", R"svg(<g opacity="0.6" fill="#a0a" stroke="#000" stroke-width="3">
        <rect x="5" y="5" width="30" height="25"/><g opacity="0.5"><circle cx="35" cy="25" r="12" fill="#0aa"/></g>
        </g><polyline points="5,35 20,30 35,38 55,30" fill="none" stroke="#06c" stroke-width="2" opacity="0.7"/>)svg"},
      {"a clip path with its own transform, even-odd clip rule", R"svg(<clipPath id="c" transform="translate(5 3)">
        <path d="M0 0H40V30H0Z M10 8H30V22H10Z" clip-rule="evenodd"/></clipPath>
        <g clip-path="url(#c)" transform="translate(3 2)"><rect width="60" height="40" fill="#484"/></g>)svg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text =
        std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="40" viewBox="0 0 60 40">)") +
        c.content + "</svg>";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    for (double scale : {1.0, 2.5}) {
      SCOPED_TRACE("at " + std::to_string(scale));
      expectMatchesReference(bytes, scale);
    }
  }
}

}  // namespace
}  // namespace bg::test
