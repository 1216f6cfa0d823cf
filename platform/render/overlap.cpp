#include "platform/render/overlap.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/clip/stage.h"
#include "platform/render/picture.h"

namespace bg {

namespace {

constexpr int kWordBits = 64;
// Matrix entries closer than this to 0 or 1 count as exactly that (rotations by 0 or 180 degrees leave
// rounding noise of about 1e-16).
constexpr double kExact = 1e-9;

bool near(double v, double target) { return std::abs(v - target) < kExact; }

// Bits `n` (1..64) wide taken from `src` (`words` long) starting at bit `at`; bits past the end are zero.
uint64_t bitsAt(const uint64_t* src, int words, int at, int n) {
  int w = at / kWordBits, o = at % kWordBits;
  uint64_t v = src[w] >> o;
  if (o != 0 && w + 1 < words) v |= src[w + 1] << (kWordBits - o);
  return n == kWordBits ? v : v & ((uint64_t(1) << n) - 1);
}

// ORs bits [from, from + n) of a mask row into `dst` at bit `to`; source bits outside the row are zero.
void orBits(uint64_t* dst, int to, const uint64_t* src, int words, int from, int n) {
  if (from < 0) {
    to -= from, n += from, from = 0;
  }
  n = std::min(n, words * kWordBits - from);
  for (int t = 0; t < n;) {
    int d = to + t;
    int off = d % kWordBits;
    int take = std::min(kWordBits - off, n - t);
    dst[d / kWordBits] |= bitsAt(src, words, from + t, take) << off;
    t += take;
  }
}

// Pixel index of the first pixel whose centre lies at or after `v`.
int firstCentreAtOrAfter(double v) { return int(std::ceil(v - 0.5)); }

// One clip's coverage of a window of the view's pixel grid, one bit a pixel, row by row.
class Coverage {
 public:
  Coverage(int x0, int y0, int w, int h)
      : x0_(x0), y0_(y0), w_(w), h_(h), stride_((w + kWordBits - 1) / kWordBits), bits_(size_t(stride_) * h) {}

  // Adds every visible picture and text box of `c` and its children; `world` maps `c` to the view.
  void addClip(const Clip& c, const Affine& world) {
    for (const Clip::ShownArt& art : c.shownArt()) {
      const Picture* pic = art.def->picture.get();
      if (!art.at.visible || !pic) continue;
      const Placement& p = art.at;
      addPicture(world * Affine::fromParts(p.x, p.y, p.scaleX, p.scaleY, p.rotation), pic->mask());
    }
    if (const TextDef* t = c.textDef()) addBox(world, t->width, t->height);
    for (size_t i = 0; i < c.numChildren(); ++i) {
      const Clip* ch = c.childAt(i);
      if (ch->visible()) addClip(*ch, world * ch->localTransform());
    }
  }

  // True when some pixel is covered both here and in `o` (same window).
  bool meets(const Coverage& o) const {
    for (size_t i = 0; i < bits_.size(); ++i)
      if (bits_[i] & o.bits_[i]) return true;
    return false;
  }

 private:
  // Pixels of the window whose centres fall in the view rectangle `r`, as [px0, px1) x [py0, py1).
  bool pixelRange(const Rect& r, int* px0, int* px1, int* py0, int* py1) const {
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h)) return false;
    auto clampTo = [](double v, int lo, int hi) { return int(std::clamp(v, double(lo), double(hi))); };
    *px0 = clampTo(std::ceil(r.x - 0.5), x0_, x0_ + w_);
    *px1 = clampTo(std::ceil(r.x + r.w - 0.5), x0_, x0_ + w_);
    *py0 = clampTo(std::ceil(r.y - 0.5), y0_, y0_ + h_);
    *py1 = clampTo(std::ceil(r.y + r.h - 0.5), y0_, y0_ + h_);
    return *px0 < *px1 && *py0 < *py1;
  }

  uint64_t* rowBits(int py) { return bits_.data() + size_t(py - y0_) * stride_; }
  void setBit(int px, int py) {
    int j = px - x0_;
    rowBits(py)[j / kWordBits] |= uint64_t(1) << (j % kWordBits);
  }

  // A picture whose local pixel grid maps to the view by `m`.
  void addPicture(const Affine& m, const AlphaMask& mask) {
    int px0, px1, py0, py1;
    if (!m.invertible() || !pixelRange(m.mapRect({0, 0, double(mask.width()), double(mask.height())}), &px0,
                                       &px1, &py0, &py1))
      return;
    Affine inv = m.inverse();
    bool axisAligned = near(inv.b, 0) && near(inv.c, 0);
    if (axisAligned && near(inv.a, 1) && near(inv.d, 1)) {
      // Unit scale: every row of the window is a mask row shifted by a whole number of pixels.
      int kx = int(std::floor(0.5 + inv.tx)), ky = int(std::floor(0.5 + inv.ty));
      for (int py = py0; py < py1; ++py) {
        int iy = py + ky;
        if (iy < 0 || iy >= mask.height()) continue;
        orBits(rowBits(py), px0 - x0_, mask.row(iy), mask.stride(), px0 + kx, px1 - px0);
      }
      return;
    }
    if (axisAligned) {
      // Scaled or flipped: one column lookup shared by every row.
      cols_.resize(size_t(px1 - px0));
      for (int px = px0; px < px1; ++px) cols_[size_t(px - px0)] = int(std::floor((px + 0.5) * inv.a + inv.tx));
      for (int py = py0; py < py1; ++py) {
        int iy = int(std::floor((py + 0.5) * inv.d + inv.ty));
        if (iy < 0 || iy >= mask.height()) continue;
        for (int px = px0; px < px1; ++px)
          if (mask.at(cols_[size_t(px - px0)], iy)) setBit(px, py);
      }
      return;
    }
    forEachPixel(inv, px0, px1, py0, py1, [&](double lx, double ly) {
      return mask.at(int(std::floor(lx)), int(std::floor(ly)));
    });
  }

  // A text field's box of `w` x `h` local units, mapped to the view by `m`.
  void addBox(const Affine& m, double w, double h) {
    int px0, px1, py0, py1;
    if (!m.invertible() || !pixelRange(m.mapRect({0, 0, w, h}), &px0, &px1, &py0, &py1)) return;
    Rect box{0, 0, w, h};
    forEachPixel(m.inverse(), px0, px1, py0, py1, [&](double lx, double ly) { return box.contains({lx, ly}); });
  }

  // Sets each pixel of the range whose centre, mapped to local coordinates by `inv`, passes `covered`.
  template <class F>
  void forEachPixel(const Affine& inv, int px0, int px1, int py0, int py1, F covered) {
    for (int py = py0; py < py1; ++py) {
      Point l = inv.apply({px0 + 0.5, py + 0.5});
      for (int px = px0; px < px1; ++px, l.x += inv.a, l.y += inv.b)
        if (covered(l.x, l.y)) setBit(px, py);
    }
  }

  int x0_, y0_, w_, h_, stride_;
  std::vector<uint64_t> bits_;
  std::vector<int> cols_;
};

}  // namespace

bool boundsOverlap(const Clip& a, const Clip& b) { return a.bounds().intersects(b.bounds()); }

bool pixelsOverlap(const Clip& a, const Clip& b) {
  if (!a.visible() || !b.visible()) return false;
  Rect view{0, 0, a.stage().width(), a.stage().height()};
  Rect common = a.bounds().intersection(b.bounds()).intersection(view);
  if (common.empty() || !std::isfinite(common.x + common.y + common.w + common.h)) return false;
  int x0 = firstCentreAtOrAfter(common.x), x1 = firstCentreAtOrAfter(common.x + common.w);
  int y0 = firstCentreAtOrAfter(common.y), y1 = firstCentreAtOrAfter(common.y + common.h);
  if (x1 <= x0 || y1 <= y0) return false;
  Coverage ca(x0, y0, x1 - x0, y1 - y0), cb(x0, y0, x1 - x0, y1 - y0);
  ca.addClip(a, a.worldTransform());
  cb.addClip(b, b.worldTransform());
  return ca.meets(cb);
}

}  // namespace bg
