#pragma once
// A finger covers more than a mouse pointer's one pixel: a touch that hits no reactive clip may still reach a
// small one near it. Each reactive clip smaller than a finger's minimum target on some axis is reachable
// within its box grown about its centre to that minimum; where such slops meet, the clip nearest the touch
// wins. The art and the exact hit test stay as they are.
#include "platform/clip/clip.h"

namespace bg {

/// The smallest target a finger hits reliably, in design pixels on each axis; zero on both turns the slop off.
struct TouchMinimum {
  double w = 0, h = 0;
  bool off() const { return w <= 0 && h <= 0; }
  bool operator==(const TouchMinimum&) const = default;
};

/// Whether a pointer event on `c` does something: it shows the hand cursor, or listens for presses, releases or
/// clicks.
bool reactive(const Clip& c);

/// The clip below `top` (inclusive) that a touch at `p` reaches through the slop, or nullptr. A candidate is a
/// reactive clip that can be a target (visible, its input on, its ancestors' input for children on), smaller
/// than `min` on some axis, whose box grown to `min` holds `p` (edges included), and that is drawn above
/// whatever content lies under `p`; the nearest to `p` wins, the topmost of equally near ones.
Clip* touchSlopTarget(Clip& top, Point p, TouchMinimum min);

}  // namespace bg
