// The take animation: a picked-up item's picture pops up large in the middle of the view and flies into
// slot 0 of the strip, with input blocked from the start to the re-layout at the end. Tools coming back
// after a use skip the zoom and fly in from a fixed spot.
#include <algorithm>
#include <array>

#include "app/ads.h"
#include "state/my_var.h"

namespace bg {

namespace {

constexpr int kHammer = 2, kLens = 5, kKettle = 10, kFork = 18, kScissors = 27, kFlower = 28;
constexpr double kIconTakeY = 74.2;            // y of the new icon inside the strip until the re-layout
constexpr Point kZoomAt{400, 250};             // the middle of the scene, where the picture pops up
constexpr Point kReturnFrom{600, 150};         // where a returning tool appears
constexpr Point kStripEntry{746, 86};          // where the picture enters the strip
constexpr double kZoomScale = 2;

// A tool that comes back after a use: its id, its use flags and how many uses it has.
struct ReturningTool {
  int id;
  FlagArray* uses;
  int count;
};
const std::array<ReturningTool, 4> kReturningTools{{
    {kHammer, &MyVar::HammerHitArr, 5},
    {kScissors, &MyVar::ScissorsHitArr, 2},
    {kKettle, &MyVar::KettleHitArr, 4},
    {kFork, &MyVar::ForkHitArr, 3},
}};

bool anyUse(const ReturningTool& t) {
  for (int k = kFirstFlag; k <= t.count; ++k)
    if (isFlagSet(*t.uses, k)) return true;
  return false;
}

// Whether taking `id` now is a tool's return (and, for the lens, marks it back in the strip).
bool takeReturnsTool(int id) {
  for (const auto& t : kReturningTools)
    if (t.id == id) return anyUse(t);
  if (id == kLens && MyVar::lensNum == 1 && MyVar::lens_hitted) {
    MyVar::lens_hitted = false;
    return true;
  }
  return false;
}

bool firstFlowerOfCut(int id) { return id == kFlower && !MyVar::FlowerAddDone; }

}  // namespace

void InventoryStrip::startFlight(Clip& called, int id) {
  called.gotoAndStop(id);
  called.setAlpha(1);
  called.setScale(1);
  ads().DisabledFunc();
}

void InventoryStrip::subtakeInv(int id) {
  Ads& a = ads();
  a.playSound("Button");
  // An id stands in the strip once: a second take of a held item only brings it to the front.
  std::erase(array, id);
  array.insert(array.begin(), id);
  if (Clip* ic = icon(id)) ic->setY(kIconTakeY);
  Clip* called = calledClip();
  Scheduler& sched = a.host().scheduler();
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
    flight_ = sched.tween(c, {.x = kStripEntry.x, .y = kStripEntry.y}, kReturnMs, Ease::Default,
                          [this, &c] { forloop2(c); });
  } else if (firstFlowerOfCut(id)) {
    c.setPos(kZoomAt.x, kZoomAt.y);
    flight_ = sched.tween(c, {.scaleX = kZoomScale, .scaleY = kZoomScale}, kStepMs, Ease::Default,
                          [this, &c] { zoomfun1(c); });
  } else {
    Point p = a.stage().pointer();
    c.setPos(p.x, p.y);
    flight_ = sched.tween(c, {.x = kZoomAt.x, .y = kZoomAt.y, .scaleX = kZoomScale, .scaleY = kZoomScale},
                          kZoomInMs, Ease::Default, [this, &c] { zoomfun1(c); });
  }
}

void InventoryStrip::zoomfun1(Clip& clip) {
  ads().DisabledFunc();
  flight_ = ads().host().scheduler().tween(clip, {.scaleX = 1, .scaleY = 1}, kStepMs, Ease::Default,
                                           [this, &clip] { zoomfun2(clip); });
}

void InventoryStrip::zoomfun2(Clip& clip) {
  ads().DisabledFunc();
  flight_ = ads().host().scheduler().tween(clip, {.x = kStripEntry.x, .y = kStripEntry.y}, kStepMs,
                                           Ease::SineIn, [this, &clip] { forloop2(clip); });
}

void InventoryStrip::forloop2(Clip& clip) {
  ads().DisabledFunc();
  clip.setX(kParkAfterTakeX);
  funloop();
}

void InventoryStrip::funloop() {
  layOutStripFull();
  // The first flower arrives during the cutting animation, which switches input back on at its end.
  Clip* called = calledClip();
  if (called && called->currentFrame() == kFlower && !MyVar::FlowerAddDone) return;
  ads().EnabledFunc();
}

}  // namespace bg
