#pragma once
// The damaged area of a frame as a few whole-pixel rectangles that never overlap, so that a frame can be
// drawn again in those parts only, each pixel once.
#include <SDL.h>

#include <vector>

#include "platform/core/geometry.h"

namespace bg {

/// Collects changed areas and merges them into at most kMaxRects disjoint pixel rectangles.
class Damage {
 public:
  /// More rectangles than this are merged: each costs a clip change per picture drawn across it.
  static constexpr size_t kMaxRects = 16;

  /// Forgets every area.
  void clear() { rects_.clear(); }
  /// Adds an area in output pixels (any fractions grow it to whole pixels), clipped to `bounds`.
  void add(const Rect& area, const SDL_Rect& bounds);
  /// The rectangles: disjoint, inside the bounds given to add().
  const std::vector<SDL_Rect>& rects() const { return rects_; }
  /// Pixels they cover.
  double area() const;
  bool empty() const { return rects_.empty(); }

 private:
  std::vector<SDL_Rect> rects_;
};

}  // namespace bg
