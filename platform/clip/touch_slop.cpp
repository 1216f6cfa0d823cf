#include "platform/clip/touch_slop.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bg {

namespace {

// Squared distance from `p` to the nearest point of `r` (0 inside it).
double distanceSquared(const Rect& r, Point p) {
  double dx = std::max({r.x - p.x, 0.0, p.x - (r.x + r.w)});
  double dy = std::max({r.y - p.y, 0.0, p.y - (r.y + r.h)});
  return dx * dx + dy * dy;
}

// Whether `box` is smaller than `min` on some axis and its box grown to `min` about its centre holds `p`.
bool inSlop(const Rect& box, Point p, TouchMinimum min) {
  if (box.w >= min.w && box.h >= min.h) return false;  // a finger's size already: exact hits only
  const Point c = box.center();
  return std::abs(p.x - c.x) <= std::max(box.w, min.w) / 2 && std::abs(p.y - c.y) <= std::max(box.h, min.h) / 2;
}

// One walk of the tree in drawing order (a clip's own content, then its children from the bottom): each
// visible clip gets the next number, so a higher number is drawn above every lower one outside its subtree.
class SlopSearch {
 public:
  SlopSearch(Point p, TouchMinimum min) : p_(p), min_(min) {}

  void walk(Clip& c, const Affine& world, bool targetable) {
    if (!c.visible()) return;
    const int order = next_++;
    if (c.ownOpaqueAt(p_, world)) cover_ = order;
    const size_t mine = found_.size();
    bool candidate = false;
    if (targetable && c.mouseEnabled() && reactive(c)) {
      const Rect box = world.mapRect(c.localBounds());
      candidate = !box.empty() && inSlop(box, p_, min_);
      if (candidate) found_.push_back({&c, distanceSquared(box, p_), order, 0});
    }
    const bool childrenTargetable = targetable && c.mouseChildren();
    for (size_t i = 0; i < c.numChildren(); ++i) {
      Clip* ch = c.childAt(i);
      walk(*ch, world * ch->localTransform(), childrenTargetable);
    }
    if (candidate) found_[mine].end = next_;
  }

  Clip* nearest() const {
    const Candidate* best = nullptr;
    for (const Candidate& k : found_) {
      // Content drawn above the candidate under the finger hides it there: the touch is on that content.
      if (cover_ >= k.end) continue;
      if (!best || k.distance < best->distance || (k.distance == best->distance && k.order > best->order)) best = &k;
    }
    return best ? best->clip : nullptr;
  }

 private:
  struct Candidate {
    Clip* clip;
    double distance;  // squared, from the touch to the clip's box
    int order;        // drawing order of the clip; its subtree ends before `end`
    int end;
  };
  Point p_;
  TouchMinimum min_;
  int next_ = 0;
  int cover_ = -1;  // drawing order of the topmost content opaque under the touch
  std::vector<Candidate> found_;
};

}  // namespace

bool reactive(const Clip& c) {
  const Listeners& l = c.listeners();
  return c.buttonMode() || l.any(PointerKind::Press) || l.any(PointerKind::Release) || l.any(PointerKind::Click);
}

Clip* touchSlopTarget(Clip& top, Point p, TouchMinimum min) {
  if (min.off()) return nullptr;
  SlopSearch search(p, min);
  search.walk(top, top.worldTransform(), true);
  return search.nearest();
}

}  // namespace bg
