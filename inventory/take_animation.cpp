// The take animation: a picked-up item's picture pops up large in the middle of the view and flies into
// slot 0 of the strip, with input blocked from the start to the re-layout at the end. Tools coming back
// after a use skip the zoom and fly in from a fixed spot.
#include <algorithm>

#include "inventory/tools.h"
#include "platform/clip/stage.h"
#include "state/game_data.h"
#include "state/game_root.h"
#include "state/my_var.h"

namespace bg {

namespace {

constexpr double kIconTakeY = 74.2;     // y of the new icon inside the strip until the re-layout
constexpr Point kZoomAt{400, 250};      // the middle of the scene, where the picture pops up
constexpr Point kReturnFrom{600, 150};  // where a returning tool appears
constexpr Point kStripEntry{746, 86};   // where the picture enters the strip
constexpr double kZoomScale = 2;

// Whether taking `id` now is a tool's return (and, for the lens, marks it back in the strip).
bool takeReturnsTool(int id) {
  if (const ReturningTool* t = returningTool(id)) return anySet(*t->uses);
  if (id == item::kLens && MyVar::lensNum == MyVar::kTaken && MyVar::lens_hitted) {
    MyVar::lens_hitted = false;
    return true;
  }
  return false;
}

bool firstFlowerOfCut(int id) { return id == item::kFlower && !MyVar::FlowerAddDone; }

}  // namespace

void InventoryStrip::startFlight(Clip& called, int id) {
  called.gotoAndStop(id);
  called.setAlpha(1);
  called.setScale(1);
  root_.DisabledFunc();
}

void InventoryStrip::subtakeInv(int id) {
  root_.playSound("Button");
  // An id stands in the strip once: a second take of a held item only brings it to the front.
  std::erase(array, id);
  array.insert(array.begin(), id);
  if (Clip* ic = icon(id)) ic->setY(kIconTakeY);
  Clip* called = calledClip();
  Scheduler& sched = root_.scheduler();
  // A take started while another one flies takes over `called`; the earlier flight stops where it is and
  // its icon is laid out with this one's. A pulse still running ends at once, with its count shown.
  sched.cancel(flight_);
  endPulse();
  if (!called) {
    funloop();
    return;
  }
  startFlight(*called, id);
  Clip& c = *called;
  if (takeReturnsTool(id)) {
    c.setPos(kReturnFrom.x, kReturnFrom.y);
    flight_ =
        sched.tween(c, {.x = kStripEntry.x, .y = kStripEntry.y}, kReturnMs, Ease::Default, [this, &c] { forloop2(c); });
  } else if (firstFlowerOfCut(id)) {
    c.setPos(kZoomAt.x, kZoomAt.y);
    flight_ = sched.tween(c, {.scaleX = kZoomScale, .scaleY = kZoomScale}, kStepMs, Ease::Default,
                          [this, &c] { zoomfun1(c); });
  } else {
    Point p = root_.view().stage().pointer();
    c.setPos(p.x, p.y);
    flight_ = sched.tween(c, {.x = kZoomAt.x, .y = kZoomAt.y, .scaleX = kZoomScale, .scaleY = kZoomScale}, kZoomInMs,
                          Ease::Default, [this, &c] { zoomfun1(c); });
  }
}

void InventoryStrip::zoomfun1(Clip& clip) {
  root_.DisabledFunc();
  flight_ = root_.scheduler().tween(clip, {.scaleX = 1, .scaleY = 1}, kStepMs, Ease::Default,
                                    [this, &clip] { zoomfun2(clip); });
}

void InventoryStrip::zoomfun2(Clip& clip) {
  root_.DisabledFunc();
  flight_ = root_.scheduler().tween(clip, {.x = kStripEntry.x, .y = kStripEntry.y}, kStepMs, Ease::SineIn,
                                    [this, &clip] { forloop2(clip); });
}

void InventoryStrip::forloop2(Clip& clip) {
  root_.DisabledFunc();
  clip.setX(kParkAfterTakeX);
  funloop();
}

void InventoryStrip::funloop() {
  layOutStripFull();
  // The first flower arrives during the cutting animation, which switches input back on at its end.
  Clip* called = calledClip();
  if (called && called->currentFrame() == item::kFlower && !MyVar::FlowerAddDone) return;
  root_.EnabledFunc();
}

}  // namespace bg
