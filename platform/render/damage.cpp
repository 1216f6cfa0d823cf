#include "platform/render/damage.h"

#include <algorithm>
#include <cmath>

namespace bg {

namespace {

// Pixels a merge may add for nothing: drawing one more rectangle costs about as much as this many pixels.
constexpr double kRectCostPixels = 48 * 48;

double areaOf(const SDL_Rect& r) { return double(r.w) * double(r.h); }

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// Pixels that drawing `a` and `b` as one rectangle adds to drawing them apart.
double mergeCost(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect both;
  double shared = SDL_IntersectRect(&a, &b, &both) ? areaOf(both) : 0;
  return areaOf(unite(a, b)) - (areaOf(a) + areaOf(b) - shared);
}

}  // namespace

void Damage::add(const Rect& area, const SDL_Rect& bounds) {
  if (area.empty() || !std::isfinite(area.x + area.y + area.w + area.h)) return;
  double l = std::max(std::floor(area.x), double(bounds.x)), t = std::max(std::floor(area.y), double(bounds.y));
  double r = std::min(std::ceil(area.x + area.w), double(bounds.x) + bounds.w);
  double b = std::min(std::ceil(area.y + area.h), double(bounds.y) + bounds.h);
  if (r <= l || b <= t) return;
  SDL_Rect next{int(l), int(t), int(r - l), int(b - t)};
  // Whatever overlaps the new rectangle, or is cheap to join, becomes part of it; the merged one may now
  // overlap others, so the search starts again until it meets none.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (SDL_HasIntersection(&rects_[i], &next) || mergeCost(rects_[i], next) <= kRectCostPixels) {
        next = unite(rects_[i], next);
        rects_.erase(rects_.begin() + long(i));
        merged = true;
        break;
      }
    }
  }
  rects_.push_back(next);
  while (rects_.size() > kMaxRects) {
    // Join the pair that costs least, then let add() absorb whatever that pair now overlaps.
    size_t bi = 0, bj = 1;
    double best = mergeCost(rects_[0], rects_[1]);
    for (size_t i = 0; i < rects_.size(); ++i)
      for (size_t j = i + 1; j < rects_.size(); ++j)
        if (double c = mergeCost(rects_[i], rects_[j]); c < best) best = c, bi = i, bj = j;
    SDL_Rect u = unite(rects_[bi], rects_[bj]);
    rects_.erase(rects_.begin() + long(bj));
    rects_.erase(rects_.begin() + long(bi));
    add({double(u.x), double(u.y), double(u.w), double(u.h)}, bounds);
  }
}

double Damage::area() const {
  double a = 0;
  for (const SDL_Rect& r : rects_) a += areaOf(r);
  return a;
}

}  // namespace bg
