#include "platform/render/soft_blit.h"

#include <algorithm>
#include <cmath>

namespace bg {

namespace {

constexpr uint32_t kLanes = 0x00FF00FF;  // two 8-bit channels of a pixel, 16 bits apart
constexpr uint32_t kAlpha = 0xFF000000;
constexpr uint32_t kMax = 255;
constexpr int kFixedBits = 16;  // fraction bits of the sampling positions
constexpr int64_t kFixedOne = int64_t(1) << kFixedBits;
constexpr int kWeightBits = 8;  // bits of a sampling weight
constexpr uint32_t kWeightOne = 1u << kWeightBits;
// A picture whose placed size is within this many pixels of its own is copied, not resampled: it was
// rasterised for this size, rounded to whole pixels.
constexpr double kCopySlack = 0.5 + 1e-6;
constexpr double kAxisEps = 1e-9;  // a transform's shear or turn below this counts as none

// Each 16-bit lane of `x` (a product of two bytes) divided by 255, rounded.
inline uint32_t div255Lanes(uint32_t x) {
  x += 0x00800080;
  return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// `p` (premultiplied) with every channel times f / 255.
inline uint32_t scaleAll(uint32_t p, uint32_t f) {
  return div255Lanes((p & kLanes) * f) | (div255Lanes(((p >> 8) & kLanes) * f) << 8);
}

inline uint32_t div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Multiplies the channels of a premultiplied pixel: by the modulation's alpha alone, or by each factor.
struct Modulate {
  bool none = true, alphaOnly = true;
  uint32_t a = kMax, r = kMax, g = kMax, b = kMax;
  explicit Modulate(SDL_Color c) : a(c.a) {
    none = c.r == kMax && c.g == kMax && c.b == kMax && c.a == kMax;
    alphaOnly = c.r == kMax && c.g == kMax && c.b == kMax;
    // Premultiplied: the colour's own factors are applied together with its alpha.
    r = div255(c.r * a), g = div255(c.g * a), b = div255(c.b * a);
  }
};
// The three ways of it, as types, so that the pixel loops carry no test of the kind.
struct Unmodulated {
  explicit Unmodulated(const Modulate&) {}
  uint32_t operator()(uint32_t p) const { return p; }
};
struct AlphaModulated {
  uint32_t a;
  explicit AlphaModulated(const Modulate& m) : a(m.a) {}
  uint32_t operator()(uint32_t p) const { return scaleAll(p, a); }
};
struct ColourModulated {
  uint32_t a, r, g, b;
  explicit ColourModulated(const Modulate& m) : a(m.a), r(m.r), g(m.g), b(m.b) {}
  uint32_t operator()(uint32_t p) const {
    return div255((p >> 24) * a) << 24 | div255(((p >> 16) & kMax) * r) << 16 | div255(((p >> 8) & kMax) * g) << 8 |
           div255((p & kMax) * b);
  }
};

// Runs `draw` with the modulation's own type.
template <class Draw>
void withModulation(const Modulate& m, Draw draw) {
  if (m.none) draw(Unmodulated(m));
  else if (m.alphaOnly) draw(AlphaModulated(m));
  else draw(ColourModulated(m));
}

// `s` (premultiplied) laid over the pixel at `d`; a transparent `s` leaves it untouched.
inline void blendInto(uint32_t s, uint32_t* d) {
  uint32_t sa = s >> 24;
  if (sa == 0) return;
  *d = sa == kMax ? s : s + scaleAll(*d, kMax - sa);
}

// `p` and `q` mixed, q weighing `f` of kWeightOne.
inline uint32_t lerp(uint32_t p, uint32_t q, uint32_t f) {
  uint32_t g = kWeightOne - f;
  uint32_t rb = (((p & kLanes) * g + (q & kLanes) * f) >> kWeightBits) & kLanes;
  uint32_t ag = (((p >> 8) & kLanes) * g + ((q >> 8) & kLanes) * f) & (kLanes << 8);
  return rb | ag;
}

uint32_t* rowOf(SDL_Surface& s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s.pixels) + size_t(y) * size_t(s.pitch));
}

// The clip rectangle inside the surface.
SDL_Rect within(const SDL_Surface& dst, const SDL_Rect& clip) {
  SDL_Rect bounds{0, 0, dst.w, dst.h}, out{};
  if (!SDL_IntersectRect(&bounds, &clip, &out)) return {0, 0, 0, 0};
  return out;
}

void copyDraw(SDL_Surface& dst, const SoftImage& img, const Rect& src, const Affine& m, const SDL_Rect& clip,
              const Modulate& mod) {
  int ix0 = std::clamp(int(std::lround(src.x)), 0, img.w), ix1 = std::clamp(int(std::lround(src.x + src.w)), 0, img.w);
  int iy0 = std::clamp(int(std::lround(src.y)), 0, img.h), iy1 = std::clamp(int(std::lround(src.y + src.h)), 0, img.h);
  // Image pixel (u, v) lands on output pixel (u + ox, v + oy), the placement rounded to whole pixels.
  int ox = int(std::lround(m.tx + (m.a - 1) * ix0)), oy = int(std::lround(m.ty + (m.d - 1) * iy0));
  int x0 = std::max(ix0 + ox, clip.x), x1 = std::min(ix1 + ox, clip.x + clip.w);
  int y0 = std::max(iy0 + oy, clip.y), y1 = std::min(iy1 + oy, clip.y + clip.h);
  if (x0 >= x1 || y0 >= y1) return;
  if (img.opaque && mod.none) {
    for (int y = y0; y < y1; ++y) {
      const uint32_t* in = img.px.data() + size_t(y - oy) * size_t(img.w) + (x0 - ox);
      std::copy(in, in + (x1 - x0), rowOf(dst, y) + x0);
    }
    return;
  }
  withModulation(mod, [&](auto modulate) {
    for (int y = y0; y < y1; ++y) {
      const uint32_t* in = img.px.data() + size_t(y - oy) * size_t(img.w) + (x0 - ox);
      uint32_t* out = rowOf(dst, y) + x0;
      for (int i = 0; i < x1 - x0; ++i) blendInto(modulate(in[i]), out + i);
    }
  });
}

// Narrows [lo, hi) to the output columns x whose centre k * (x + 0.5) + c falls in [from, to).
void narrow(double k, double c, double from, double to, double& lo, double& hi) {
  if (std::abs(k) < kAxisEps) {
    if (c < from || c >= to) hi = lo;
    return;
  }
  double e0 = (from - c) / k - 0.5, e1 = (to - c) / k - 0.5;
  if (e0 > e1) std::swap(e0, e1);
  lo = std::max(lo, std::ceil(e0));
  hi = std::min(hi, std::ceil(e1));
}

void resampleDraw(SDL_Surface& dst, const SoftImage& img, const Rect& src, const Affine& m, const SDL_Rect& clip,
                  const Modulate& mod) {
  const Affine inv = m.inverse();
  const bool axisAligned = std::abs(m.b) < kAxisEps && std::abs(m.c) < kAxisEps;
  Rect box = m.mapRect(src);
  int y0 = std::max(clip.y, int(std::floor(box.y))), y1 = std::min(clip.y + clip.h, int(std::ceil(box.y + box.h)));
  double sx0 = std::max(0.0, src.x), sx1 = std::min(double(img.w), src.x + src.w);
  double sy0 = std::max(0.0, src.y), sy1 = std::min(double(img.h), src.y + src.h);
  if (sx0 >= sx1 || sy0 >= sy1) return;
  // Whole pixels a sample may read: those the source rectangle touches.
  int minU = int(std::floor(sx0)), maxU = int(std::ceil(sx1)) - 1;
  int minV = int(std::floor(sy0)), maxV = int(std::ceil(sy1)) - 1;
  const int64_t du = std::llround(inv.a * kFixedOne), dv = std::llround(inv.b * kFixedOne);
  withModulation(mod, [&](auto modulate) {
    for (int y = y0; y < y1; ++y) {
      double py = y + 0.5;
      double lo = clip.x, hi = clip.x + clip.w;
      narrow(inv.a, inv.c * py + inv.tx, sx0, sx1, lo, hi);
      narrow(inv.b, inv.d * py + inv.ty, sy0, sy1, lo, hi);
      if (lo >= hi) continue;
      int xa = int(lo), xb = int(hi);
      double u = inv.a * (xa + 0.5) + inv.c * py + inv.tx, v = inv.b * (xa + 0.5) + inv.d * py + inv.ty;
      uint32_t* out = rowOf(dst, y);
      if (axisAligned) {
        // Between the four nearest pixels, weighed by distance: a scaled picture stays smooth.
        double vs = v - 0.5;
        int v0 = int(std::floor(vs));
        uint32_t fv = uint32_t(std::clamp((vs - v0) * kWeightOne, 0.0, double(kWeightOne)));
        const uint32_t* r0 = img.px.data() + size_t(std::clamp(v0, minV, maxV)) * size_t(img.w);
        const uint32_t* r1 = img.px.data() + size_t(std::clamp(v0 + 1, minV, maxV)) * size_t(img.w);
        int64_t uf = std::llround((u - 0.5) * kFixedOne);
        for (int x = xa; x < xb; ++x, uf += du) {
          int64_t ui = uf >> kFixedBits;
          uint32_t fu = uint32_t((uf >> (kFixedBits - kWeightBits)) & (kWeightOne - 1));
          int a = int(std::clamp<int64_t>(ui, minU, maxU)), b = int(std::clamp<int64_t>(ui + 1, minU, maxU));
          blendInto(modulate(lerp(lerp(r0[a], r0[b], fu), lerp(r1[a], r1[b], fu), fv)), out + x);
        }
      } else {
        int64_t uf = std::llround(u * kFixedOne), vf = std::llround(v * kFixedOne);
        for (int x = xa; x < xb; ++x, uf += du, vf += dv) {
          int a = int(std::clamp<int64_t>(uf >> kFixedBits, minU, maxU));
          int b = int(std::clamp<int64_t>(vf >> kFixedBits, minV, maxV));
          blendInto(modulate(img.px[size_t(b) * size_t(img.w) + size_t(a)]), out + x);
        }
      }
    }
  });
}

}  // namespace

bool softTarget(const SDL_Surface& s) {
  const SDL_PixelFormat* f = s.format;
  return f && f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 && f->Bmask == 0x000000FF &&
         (f->Amask == 0 || f->Amask == kAlpha) && s.pixels && !SDL_MUSTLOCK(&s);
}

SoftImage premultiplied(const SDL_Surface& rgba) {
  SoftImage img;
  img.w = rgba.w, img.h = rgba.h;
  img.px.resize(size_t(rgba.w) * size_t(rgba.h));
  img.opaque = true;
  for (int y = 0; y < rgba.h; ++y) {
    const auto* in = static_cast<const uint8_t*>(rgba.pixels) + size_t(y) * size_t(rgba.pitch);
    uint32_t* out = img.px.data() + size_t(y) * size_t(rgba.w);
    for (int x = 0; x < rgba.w; ++x, in += 4) {
      uint32_t a = in[3];
      img.opaque = img.opaque && a == kMax;
      out[x] = a << 24 | div255(in[0] * a) << 16 | div255(in[1] * a) << 8 | div255(in[2] * a);
    }
  }
  return img;
}

void softFill(SDL_Surface& dst, const SDL_Rect& r, uint32_t rgb) {
  SDL_Rect c = within(dst, r);
  const uint32_t v = kAlpha | (rgb & 0xFFFFFF);
  for (int y = c.y; y < c.y + c.h; ++y) std::fill_n(rowOf(dst, y) + c.x, c.w, v);
}

void softDraw(SDL_Surface& dst, const SoftImage& img, const Rect& src, const Affine& m, const SDL_Rect& clip,
              SDL_Color mod) {
  if (img.empty() || src.empty() || !m.invertible() || mod.a == 0) return;
  SDL_Rect c = within(dst, clip);
  if (c.w <= 0 || c.h <= 0) return;
  Modulate md(mod);
  const bool unscaled = std::abs(m.b) < kAxisEps && std::abs(m.c) < kAxisEps &&
                        std::abs(m.a - 1) * img.w <= kCopySlack && std::abs(m.d - 1) * img.h <= kCopySlack;
  if (unscaled) copyDraw(dst, img, src, m, c, md);
  else resampleDraw(dst, img, src, m, c, md);
}

}  // namespace bg
