/*
 * Takes a lock from its lid to its reward through scripts hooked to the states of its clip, each
 * step leading to the next by a jump or by playing on from a label. LockView supplies the shared
 * course; WheelLock and SequenceLock supply the inputs and the test that ends in success(). The
 * states come from the lock's row, so one course serves different timelines. Input blocked by
 * success() is given back at the unblockAt state or, where the row has none, in rewardState().
 */
#include "puzzles/lock_view.h"

#include "platform/clip/stage.h"
#include "state/game_data.h"
#include "state/game_root.h"
#include "state/my_var.h"

namespace bg {

namespace {

constexpr int kSeedBoxes = 3;
constexpr const char* kBackButton = "Down_btn1";

}  // namespace

LockView::LockView(const ClipClass& cls, Stage& stage, const LockDef& def) : Clip(cls, stage), def_(&def) {
  addFrameScript(1, [this] { firstState(); });
  // Wood has its input label on state 1, whose script already reaches inputState() through
  // firstState(). A label on a later state, such as a2, needs this script of its own.
  if (cls.stateOf(def.inputLabel) != 1) addFrameScript(def.inputLabel, [this] { inputState(); });
  addFrameScript(def.blockAt, [this] {
    if (GameRoot* r = root()) r->DisabledFunc();
  });
  // 0 means the row names no such state: Wood and Icon leave it out, and rewardState() unblocks
  // instead. Color blocks at state 3 and unblocks at 18.
  if (def.unblockAt)
    addFrameScript(def.unblockAt, [this] {
      if (GameRoot* r = root()) r->EnabledFunc();
    });
  addFrameScript(def.rewardLabel, [this] { rewardState(); });
  if (def.reward.stopAt) addFrameScript(def.reward.stopAt, [this] { stop(); });
}

GameRoot* LockView::root() const { return gameRoot(*this); }

void LockView::firstState() {
  stop();
  if (*def_->done) {
    gotoAndStop(def_->rewardLabel);
    return;
  }
  if (def_->lid) door1Fun();
  else inputState();  // the first state is itself the input state
}

void LockView::door1Fun() {
  Clip* lid = child("door1");
  if (!lid) return;
  lid->setButtonMode(true);
  lid->on(PointerKind::Click, "door1fun", [this](const PointerEvent&) {
    if (Clip* l = child("door1")) {
      l->off(PointerKind::Click, "door1fun");
      l->setButtonMode(false);
    }
    gotoAndStop("a2");
  });
}

void LockView::inputState() {
  stop();
  // Counters go first, so a code half entered before the back button was used does not count at
  // the next opening of the lid.
  resetCounters();
  armInputs();
  if (!def_->lid) return;
  if (GameRoot* r = root()) r->hideArrows();
  if (Clip* back = child(kBackButton)) {
    back->setButtonMode(true);
    back->on(PointerKind::Press, "Down_btn1Fun", [this](const PointerEvent& e) { Down_btn1Fun(e); });
  }
}

void LockView::Down_btn1Fun(const PointerEvent&) {
  if (GameRoot* r = root()) {
    r->playSound("Button");
    r->BtnVisible_Fun();
  }
  gotoAndStop("a1");
}

void LockView::success() {
  GameRoot* r = root();
  if (r) r->DisabledFunc();
  if (def_->lid) {
    if (Clip* back = child(kBackButton)) {
      back->off(PointerKind::Press, "Down_btn1Fun");
      back->setVisible(false);
    }
    if (r) r->BtnVisible_Fun();
  }
  *def_->done = true;
  // Unused places in the array are 0 and are passed over: Color sets entry 6 alone, Leaf sets 20,
  // 21 and 22.
  for (int k : def_->retireOnSolve)
    if (k) setFlag(MyVar::FrmArr, k);
  if (def_->alsoOnSolve && r) def_->alsoOnSolve(*r);
  disarmInputs();
  const char* open = def_->openLabel;
  if (!r) {
    gotoAndPlay(open);
    return;
  }
  openTimer_ = r->scheduler().after(
      kOpenDelayMs, [this, open] { gotoAndPlay(open); }, ref());
}

void LockView::rewardState() {
  stop();
  if (def_->seedBoxes) {
    offerSeedBoxes();
    return;
  }
  const PickupDef& reward = def_->reward;
  // A taken reward with a stopAt state moves on to it, as Arrow does to a5. Wood has none, so a
  // taken key1 goes on to offerPickup, without the unblocking in between.
  if (reward.taken.isSet() && reward.stopAt) {
    gotoAndStop(reward.stopAt);
    return;
  }
  // Locks without an unblocking state before the reward unblock here, while the reward still lies there.
  if (!def_->unblockAt && !reward.taken.isSet())
    if (GameRoot* r = root()) r->EnabledFunc();
  offerPickup(*this, reward);
}

// SeedboxFun: each box not yet taken becomes clickable; the close-up retires once the third is taken.
void LockView::offerSeedBoxes() {
  for (int k = 1; k <= kSeedBoxes; ++k) {
    Clip* box = child(numbered("seedbox", k));
    if (!box) continue;
    if (MyVar::SeedboxTakeCount >= kSeedBoxes || isFlagSet(MyVar::SeedboxTakeArr, k)) {
      box->setVisible(false);
      continue;
    }
    box->setButtonMode(true);
    box->on(PointerKind::Click, "seedboxfun", [this, k](const PointerEvent&) { takeSeedBox(k); });
  }
}

// seedboxfun
void LockView::takeSeedBox(int k) {
  setFlag(MyVar::SeedboxTakeArr, k);
  ++MyVar::SeedboxTakeCount;
  if (Clip* box = child(numbered("seedbox", k))) {
    box->off(PointerKind::Click, "seedboxfun");
    box->setButtonMode(false);
    box->setVisible(false);
  }
  if (MyVar::SeedboxTakeCount >= kSeedBoxes) setFlag(MyVar::FrmArr, def_->closeUp);
  // A damaged record may hold a short id list: the boxes' own ids stand in.
  const std::vector<int>& ids = MyVar::SeedboxArr;
  int id = size_t(k) < ids.size() ? ids[size_t(k)] : item::kSeedbox1 + k - 1;
  if (GameRoot* r = root()) r->subtakeInv(id);
}

// ---------------------------------------------------------------- wheel lock

void WheelLock::armInputs() {
  for (int k = 1; k <= def().inputs; ++k) {
    Clip* wheel = input(k);
    if (!wheel) continue;
    wheel->setButtonMode(true);
    wheel->on(PointerKind::Click, "num_fun", [this](const PointerEvent& e) { num_fun(e); });
  }
}

void WheelLock::disarmInputs() {
  for (int k = 1; k <= def().inputs; ++k)
    if (Clip* wheel = input(k)) {
      wheel->off(PointerKind::Click, "num_fun");
      wheel->setButtonMode(false);
    }
}

void WheelLock::num_fun(const PointerEvent& e) {
  Clip* wheel = e.currentTarget;
  if (!wheel) return;
  clip = wheel->ref();
  wheel->nextFrame();  // a wheel at its last state stays there
  FunDone();
}

// Each test counts up from 0 because a failed one puts CrtCount back. Color wants 4, 5, 6, 2:
// wheels at 4, 5, 6, 1 give 3 of 4 and a reset; the click that brings the last wheel to 2 gives 4
// and, with ColorClue true, success().
void WheelLock::FunDone() {
  for (int p = 1; p <= def().inputs; ++p)
    if (Clip* wheel = input(p); wheel && wheel->currentFrame() == def().code[size_t(p - 1)]) ++CrtCount;
  if (CrtCount == def().inputs && cluesFound(def())) success();
  else CrtCount = 0;
}

// ---------------------------------------------------------------- sequence lock

void SequenceLock::armInputs() {
  for (int k = 1; k <= def().inputs; ++k) {
    Clip* button = input(k);
    if (!button) continue;
    button->setButtonMode(true);
    button->on(PointerKind::Click, "numfun", [this, k](const PointerEvent&) { numfun(k); });
    // The pushed look `aa` shows while the button is held down.
    button->on(PointerKind::Press, "aa", [button](const PointerEvent&) {
      if (Clip* aa = button->child("aa")) aa->setVisible(true);
    });
    button->on(PointerKind::Release, "aa", [button](const PointerEvent&) {
      if (Clip* aa = button->child("aa")) aa->setVisible(false);
    });
  }
}

void SequenceLock::disarmInputs() {
  for (int k = 1; k <= def().inputs; ++k)
    if (Clip* button = input(k)) {
      button->off(PointerKind::Click, "numfun");
      button->off(PointerKind::Press, "aa");
      button->off(PointerKind::Release, "aa");
      button->setButtonMode(false);
      // The Release handler has just been removed, so a button still pushed would keep its look if
      // it were not hidden here.
      if (Clip* aa = button->child("aa")) aa->setVisible(false);
    }
}

// Count goes up before the lookup, so click p reads code[p - 1]. For Wood the fourth click is
// compared with code[3], which is 2; a seventh click stops at the length test, before it could
// index past the six-element array.
void SequenceLock::numfun(int num) {
  clip = input(num) ? input(num)->ref() : ClipRef();
  ++Count;
  // Past the end of the code no click matches.
  if (Count <= def().codeLength && num == def().code[size_t(Count - 1)]) ++CrtCount;
  checkfun();
}

void SequenceLock::checkfun() {
  // Both counts must equal the length at the same click. One miss among Wood's six clicks leaves
  // CrtCount at 5, and further clicks only carry Count past 6, so the lock stays shut until
  // resetCounters() runs. A clue still missing at the sixth click has the same effect.
  if (Count == def().codeLength && CrtCount == def().codeLength && cluesFound(def())) success();
}

}  // namespace bg
