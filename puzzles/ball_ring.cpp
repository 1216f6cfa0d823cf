/*
 * Runs a drag puzzle as a chain of frame scripts: a door to open, an icon to drop, then a ball to
 * carry around three slots. A press picks the current slot, each pointer move drags the ball and
 * tests for a hop, and each hop tests for the solution. The slots' own frames hold the puzzle
 * state, and temp remembers which slot the drag has reached. The MyVar flags decide which state a
 * reopened view settles on.
 */
#include "puzzles/ball_ring.h"

#include <string>
#include <vector>

#include "platform/clip/assets.h"
#include "platform/clip/stage.h"
#include "platform/render/overlap.h"
#include "puzzles/doors.h"
#include "state/game_root.h"
#include "state/my_var.h"

namespace bg {

namespace {

using V = MyVar;

// These serve both as table values and as the frame a slot shows, so a slot's currentFrame() can
// be compared with them directly.
constexpr int kHoldsBall = 1, kEmpty = 2;
constexpr int kUnblockAt = 11;  // end of the icon's setting into its slot
const std::string kSlotPress = "fun1";

}  // namespace

BallRing::BallRing(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
  addFrameScript("a1", [this] {
    stop();
    if (V::SwapMoveDone) {
      gotoAndStop("a5");
      return;
    }
    doorStep(*this, door::kBallRing);  // door 8: open at once if opened before, else its cover clickable
  });
  // The icon (item 34) dropped on `mchit1` here plays "a3" (a drop rule).
  addFrameScript("a2", [this] {
    stop();
    // With the icon already placed, the view skips the drop animation and goes straight to the
    // ring.
    if (V::icon1_hitted) gotoAndStop("a4");
  });
  addFrameScript("a3", [this] {
    if (GameRoot* r = gameRoot(*this)) r->DisabledFunc();
  });
  addFrameScript(kUnblockAt, [this] {
    if (GameRoot* r = gameRoot(*this)) r->EnabledFunc();
  });
  addFrameScript("a4", [this] {
    stop();
    frmArr = {0, kHoldsBall, kEmpty, kEmpty};
    carr1 = {0, 2, 3, 1};
    // The start layout itself: the test runs only after a hop, so the ball must go once around.
    crctArr = {0, kHoldsBall, kEmpty, kEmpty};
    selectCount = 0;
    correctCount = 0;
    temp = {};
    if (V::SwapMoveDone) {
      gotoAndStop("a5");
      return;
    }
    MoveFun1();
  });
  addFrameScript("a5", [this] { revealState(); });
  addFrameScript("a6", [this] {
    if (GameRoot* r = gameRoot(*this)) r->DisabledFunc();  // the clue animation
  });
  addFrameScript("a7", [this] {
    stop();
    if (GameRoot* r = gameRoot(*this)) r->EnabledFunc();
    V::IconClue = true;
  });
}

// IconDone goes straight to the end state. Otherwise SwapMove_Done, set before the jump, lets the
// clue animation start from here only once.
void BallRing::revealState() {
  stop();
  if (V::IconDone) {
    gotoAndStop("a7");
    return;
  }
  if (V::SwapMoveDone && !V::SwapMove_Done) {
    if (GameRoot* r = gameRoot(*this)) r->DisabledFunc();
    V::SwapMove_Done = true;
    gotoAndPlay("a6");
  }
}

Clip* BallRing::slot(int k) const { return child("r" + std::to_string(k)); }

Clip* BallRing::ball() const { return child("ball"); }

int BallRing::slotNumber(const Clip& c) const {
  for (int k = 1; k <= kSlots; ++k)
    if (slot(k) == &c) return k;
  return 0;
}

void BallRing::MoveFun1() {
  Clip* b = ball();
  if (b) {
    // The ball lies over a slot: a press on it is a press on the slot beneath.
    b->on(PointerKind::Press, kSlotPress, [this](const PointerEvent& e) {
      // Pressed where no slot is opaque, the ball starts no drag.
      for (int k = 1; k <= kSlots; ++k)
        if (Clip* s = slot(k); s && s->opaqueAt(e.pos)) return fun1(k);
    });
    b->setButtonMode(true);
  }
  for (int k = 1; k <= kSlots; ++k) {
    Clip* s = slot(k);
    if (!s) continue;
    s->gotoAndStop(frmArr[size_t(k)]);
    if (b && frmArr[size_t(k)] == kHoldsBall) b->setPos(s->x(), s->y());
    s->setButtonMode(true);
    s->on(PointerKind::Press, kSlotPress, [this, k](const PointerEvent&) { fun1(k); });
  }
}

void BallRing::fun1(int k) {
  Clip* s = slot(k);
  if (!s) return;
  // Pressing an empty slot moves the ball there too, but hitFun1 then refuses every hop, because
  // the current slot must show kHoldsBall.
  if (Clip* b = ball()) b->setPos(s->x(), s->y());
  temp = s->ref();
  // The handlers hold the view weakly: should the view go without the close-up's clean-up, the next event
  // only takes the handler off.
  Stage& st = stage();
  st.on(PointerKind::Move, kMoveHandler, [ring = ref(), &st](const PointerEvent& e) {
    if (auto* r = static_cast<BallRing*>(ring.get())) r->ms_mov(e);
    else st.off(PointerKind::Move, kMoveHandler);
  });
  st.on(PointerKind::Release, kUpHandler, [ring = ref(), &st](const PointerEvent& e) {
    if (auto* r = static_cast<BallRing*>(ring.get())) r->ms_up(e);
    else st.off(PointerKind::Release, kUpHandler);
  });
}

void BallRing::ms_mov(const PointerEvent& e) {
  if (Clip* b = ball()) {
    // Turns the event position into this view's own coordinates, which setPos on a child expects.
    Point local = worldTransform().inverse().apply(e.pos);
    b->setPos(local.x, local.y);
  }
  hitFun1();
}

bool BallRing::hitFun1() {
  Clip* cur = temp.get();
  Clip* b = ball();
  if (!cur || !b || cur->currentFrame() != kHoldsBall) return false;
  Clip* next = slot(carr1[size_t(slotNumber(*cur))]);
  if (!next || next->currentFrame() != kEmpty) return false;
  Clip* dd = next->child("dd");
  if (!dd || !boundsOverlap(*b, *dd)) return false;
  // The successor must copy the state before the current slot is emptied; the other way round,
  // both would end up empty.
  next->gotoAndStop(cur->currentFrame());
  cur->gotoAndStop(kEmpty);
  temp = next->ref();
  CheckFun();
  return true;
}

void BallRing::ms_up(const PointerEvent&) {
  // The release handler stays attached after a drag, so an empty temp marks a release with nothing
  // to end.
  if (!temp) return;
  temp = {};
  stage().off(PointerKind::Move, kMoveHandler);
}

bool BallRing::CheckFun() {
  // From r1 the first hop gives states 2, 1, 2 and one match, the second 2, 2, 1 and again one,
  // the third 1, 2, 2 and all three.
  int matches = 0;
  for (int k = 1; k <= kSlots; ++k)
    if (Clip* s = slot(k); s && s->currentFrame() == crctArr[size_t(k)]) ++matches;
  if (matches < kSlots) return false;
  if (GameRoot* r = gameRoot(*this)) r->DisabledFunc();
  // Set before the delay, so a view reopened after closing early goes from "a1" to "a5" and still
  // plays the reveal.
  V::SwapMoveDone = true;
  detachDrag();
  for (Clip* c : {slot(1), slot(2), slot(3), ball()}) {
    if (c) {
      c->off(PointerKind::Press, kSlotPress);
      c->setButtonMode(false);
    }
  }
  stage().scheduler().after(
      kSuccessDelayMs, [this] { gotoAndStop("a5"); }, ref());
  return true;
}

void BallRing::detachDrag() {
  stage().off(PointerKind::Move, kMoveHandler);
  stage().off(PointerKind::Release, kUpHandler);
}

// The door table marks door 8 as not having its own view, so registerDoorClasses skips View30 and
// leaves it to this function.
void registerBallRing(CodeClasses& code) {
  std::vector<std::string> needs = numberedChildren("r", 1, BallRing::kSlots, ".dd");
  needs.insert(needs.end(), {"open8door", "mchit1", "ball"});
  code.add(
      "View30",  // Symbol67_396, in mv30
      [](const ClipClass& cls, Stage& stage) { return std::make_unique<BallRing>(cls, stage); }, std::move(needs));
}

}  // namespace bg
