#include "platform/render/overlap.h"

#include <algorithm>
#include <bit>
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

// Fixed-point local coordinates for turned pictures: 32 fraction bits, and a bound on the integer part
// that keeps every value of a row (within two steps of the picture) inside 63 bits.
constexpr int kFixedBits = 32;
constexpr double kFixedOne = double(int64_t(1) << kFixedBits);
constexpr double kFixedLimit = double(1 << 28);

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

  // Makes every row added from now on be checked against `o` (same window, complete), stopping at the
  // first pixel covered in both.
  void checkAgainst(const Coverage& o) { against_ = &o; }
  bool found() const { return found_; }

  // Adds every visible picture and text box of `c` and its children; `world` maps `c` to the view.
  void addClip(const Clip& c, const Affine& world) {
    for (const Clip::ShownArt& art : c.shownArt()) {
      if (found_) return;
      const Picture* pic = art.def->picture.get();
      if (!art.at.visible || !pic) continue;
      const Placement& p = art.at;
      addPicture(world * Affine::fromParts(p.x, p.y, p.scaleX, p.scaleY, p.rotation), pic->mask());
    }
    if (const TextDef* t = c.textDef()) addBox(world, t->width, t->height);
    for (size_t i = 0; i < c.numChildren() && !found_; ++i) {
      const Clip* ch = c.childAt(i);
      if (ch->visible()) addClip(*ch, world * ch->localTransform());
    }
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
  // After row `py` changed: whether it now meets the coverage checked against (and remembers it).
  bool rowDone(int py) {
    if (!against_) return false;
    const uint64_t* mine = rowBits(py);
    const uint64_t* theirs = against_->bits_.data() + size_t(py - y0_) * stride_;
    for (int i = 0; i < stride_; ++i)
      if (mine[i] & theirs[i]) return found_ = true;
    return false;
  }

  // A picture whose local pixel grid maps to the view by `m`.
  void addPicture(const Affine& m, const AlphaMask& mask) {
    int px0, px1, py0, py1;
    if (!m.invertible() ||
        !pixelRange(m.mapRect({0, 0, double(mask.width()), double(mask.height())}), &px0, &px1, &py0, &py1))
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
        if (rowDone(py)) return;
      }
      return;
    }
    if (axisAligned) {
      addScaled(inv, mask, px0, px1, py0, py1);
      return;
    }
    const uint64_t* bits = mask.row(0);
    const size_t stride = size_t(mask.stride());
    forEachPixel(inv, px0, px1, py0, py1, mask.width(), mask.height(), [bits, stride](unsigned ix, unsigned iy) {
      return (bits[iy * stride + ix / kWordBits] >> (ix % kWordBits)) & 1u;
    });
  }

  // A picture scaled or flipped but not turned: columns map to mask columns by one monotonic function, so
  // the pixels that fall on the mask form one run, each looked up once; rows that repeat a mask row (a
  // picture scaled up) reuse its bits.
  void addScaled(const Affine& inv, const AlphaMask& mask, int px0, int px1, int py0, int py1) {
    cols_.resize(size_t(px1 - px0));
    int c0 = px1, c1 = px0;
    for (int px = px0; px < px1; ++px) {
      int ix = int(std::floor((px + 0.5) * inv.a + inv.tx));
      cols_[size_t(px - px0)] = ix;
      if (ix >= 0 && ix < mask.width()) c0 = std::min(c0, px), c1 = std::max(c1, px + 1);
    }
    if (c0 >= c1) return;
    int w0 = (c0 - x0_) / kWordBits, w1 = (c1 - 1 - x0_) / kWordBits + 1;
    scratch_.resize(size_t(stride_));
    int shownRow = -1;  // the mask row whose bits scratch_ holds
    for (int py = py0; py < py1; ++py) {
      int iy = int(std::floor((py + 0.5) * inv.d + inv.ty));
      if (iy < 0 || iy >= mask.height()) continue;
      if (iy != shownRow) {
        std::fill(scratch_.begin() + w0, scratch_.begin() + w1, 0);
        const uint64_t* src = mask.row(iy);
        for (int px = c0; px < c1; ++px) {
          int ix = cols_[size_t(px - px0)], j = px - x0_;
          scratch_[size_t(j / kWordBits)] |= ((src[ix / kWordBits] >> (ix % kWordBits)) & 1u) << (j % kWordBits);
        }
        shownRow = iy;
      }
      uint64_t* row = rowBits(py);
      for (int i = w0; i < w1; ++i) row[i] |= scratch_[size_t(i)];
      if (rowDone(py)) return;
    }
  }

  // A text field's box of `w` x `h` local units, mapped to the view by `m`.
  void addBox(const Affine& m, double w, double h) {
    int px0, px1, py0, py1;
    if (!m.invertible() || !pixelRange(m.mapRect({0, 0, w, h}), &px0, &px1, &py0, &py1)) return;
    forEachPixel(m.inverse(), px0, px1, py0, py1, w, h, [](unsigned, unsigned) { return true; });
  }

  // Sets each pixel of the range whose centre, mapped to local coordinates by `inv`, falls inside the
  // local rectangle [0, w) x [0, h) on a point that passes `covered(ix, iy)` (whole local pixels).
  template <class F>
  void forEachPixel(const Affine& inv, int px0, int px1, int py0, int py1, double w, double h, F covered) {
    // Local points step in 32.32 fixed point (an integer add a pixel) unless the picture is shrunk so far
    // that a step would not fit.
    bool fixed = std::abs(inv.a) + std::abs(inv.b) < kFixedLimit && w < kFixedLimit && h < kFixedLimit;
    const int64_t dx = std::llround(inv.a * kFixedOne), dy = std::llround(inv.b * kFixedOne);
    const uint64_t fw = uint64_t(w * kFixedOne), fh = uint64_t(h * kFixedOne);
    for (int py = py0; py < py1; ++py) {
      Point l = inv.apply({px0 + 0.5, py + 0.5});
      // Only the steps whose point lies inside the rectangle need looking at.
      int t0 = 0, t1 = px1 - px0;
      narrowSteps(l.x, inv.a, w, &t0, &t1);
      narrowSteps(l.y, inv.b, h, &t0, &t1);
      // Checking against another coverage, only the pixels it covers can decide.
      if (against_ && !narrowToTheirs(py, px0 - x0_, &t0, &t1)) continue;
      uint64_t* row = rowBits(py);
      double lx = l.x + t0 * inv.a, ly = l.y + t0 * inv.b;
      // Bits gather in a register and go to the row one word at a time.
      uint64_t word = 0;
      unsigned j = unsigned(px0 - x0_ + t0), end = unsigned(px0 - x0_ + t1);
      auto flush = [&] {
        if (j % kWordBits == kWordBits - 1) row[j / kWordBits] |= word, word = 0;
      };
      if (fixed) {
        int64_t fx = std::llround(lx * kFixedOne), fy = std::llround(ly * kFixedOne);
        for (; j < end; ++j, fx += dx, fy += dy) {
          // Negative points wrap to huge unsigned values, so one compare an axis bounds the rectangle.
          if (uint64_t(fx) < fw && uint64_t(fy) < fh)
            word |= uint64_t(covered(unsigned(uint64_t(fx) >> kFixedBits), unsigned(uint64_t(fy) >> kFixedBits)))
                    << (j % kWordBits);
          flush();
        }
      } else {
        for (; j < end; ++j, lx += inv.a, ly += inv.b) {
          if (lx >= 0 && ly >= 0 && lx < w && ly < h)
            word |= uint64_t(covered(unsigned(lx), unsigned(ly))) << (j % kWordBits);
          flush();
        }
      }
      if (j % kWordBits != 0) row[j / kWordBits] |= word;
      if (rowDone(py)) return;
    }
  }

  // Narrows the steps [t0, t1) of row `py`, counted from window column `j0`, to the run from the first
  // to the last pixel that the coverage checked against holds there; false when it holds none.
  bool narrowToTheirs(int py, int j0, int* t0, int* t1) const {
    const uint64_t* theirs = against_->bits_.data() + size_t(py - y0_) * stride_;
    int first = -1, last = -1;
    for (int i = 0; i < stride_; ++i)
      if (theirs[i]) {
        if (first < 0) first = i * kWordBits + std::countr_zero(theirs[i]);
        last = i * kWordBits + kWordBits - 1 - std::countl_zero(theirs[i]);
      }
    if (first < 0) return false;
    *t0 = std::max(*t0, first - j0);
    *t1 = std::min(*t1, last + 1 - j0);
    return *t0 < *t1;
  }

  // Narrows [t0, t1) to the steps t with 0 <= v + t * dv < hi, keeping one step more at each end: the
  // loop tests each point again, so rounding here can neither drop nor add a pixel.
  static void narrowSteps(double v, double dv, double hi, int* t0, int* t1) {
    if (std::abs(dv) < kExact) {
      if (v < 0 || v >= hi) *t1 = *t0;
      return;
    }
    double a = -v / dv, b = (hi - v) / dv;
    if (!std::isfinite(a) || !std::isfinite(b)) {
      *t1 = *t0;
      return;
    }
    if (a > b) std::swap(a, b);
    int lo = int(std::clamp(std::floor(a) - 1, double(*t0), double(*t1)));
    int up = int(std::clamp(std::ceil(b) + 1, double(*t0), double(*t1)));
    *t0 = lo;
    *t1 = std::max(lo, up);
  }

  int x0_, y0_, w_, h_, stride_;
  std::vector<uint64_t> bits_;
  std::vector<int> cols_;          // mask column of each pixel column (scaled pictures)
  std::vector<uint64_t> scratch_;  // one picture's bits of one row (scaled pictures)
  const Coverage* against_ = nullptr;
  bool found_ = false;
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
  cb.checkAgainst(ca);
  cb.addClip(b, b.worldTransform());
  return cb.found();
}

}  // namespace bg
