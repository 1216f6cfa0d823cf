// The close-ups of the locks: each time a close-up shows its hotspot (state 1), its scene picture `box`
// shows the lock open once it is solved, without the rewards already taken. Also the close-up whose
// opening shows the Arrow lock's clue, and the registration of every lock class.
#include <array>
#include <cstring>

#include "platform/clip/assets.h"
#include "puzzles/lock_view.h"
#include "state/my_var.h"

namespace bg {

namespace {

using M = StoreEntry;
using V = MyVar;

constexpr int kOpenPicture = 2;  // state of `box` once its lock is solved

// A child of `box` hidden once its reward is taken.
struct HiddenReward {
  const char* child = nullptr;
  StoreEntry taken;
};

// The scene picture of one lock's close-up.
struct LockPicture {
  const char* closeUpClass;  // asset class of the close-up clip
  const char* lock;          // the lock's name in the lock table
  std::array<HiddenReward, 3> rewards;
};

// Close-up clips Symbol1_36, Symbol43_325, Symbol46_330, Symbol3_43, Symbol70_415, Symbol73_438,
// Symbol75_431, Symbol96_64.
const LockPicture kPictures[] = {
    {"CloseUp3", "Wood", {{{"key1", M::flag(V::KeyTakeArr, 1)}}}},
    {"CloseUp25", "Color", {{{"piece1", M::flag(V::PieceTakeArr, 1)}}}},
    {"CloseUp27", "Arrow", {{{"sword", M::num(V::swordNum)}}}},
    {"CloseUp4", "Leaf", {}},
    {"CloseUp38", "Symbol", {{{"thermometre", M::num(V::thermometreNum)}}}},
    {"CloseUp39", "Icon", {{{"lock1", M::num(V::lock1Num)}}}},
    {"CloseUp35",
     "Apple",
     {{{"seedbox1", M::flag(V::SeedboxTakeArr, 1)},
       {"seedbox2", M::flag(V::SeedboxTakeArr, 2)},
       {"seedbox3", M::flag(V::SeedboxTakeArr, 3)}}}},
    {"CloseUp2", "Level", {{{"trowel2", M::flag(V::TrowelTakeArr, 2)}}}},
};

class LockCloseUp final : public Clip {
 public:
  LockCloseUp(const ClipClass& cls, Stage& stage, const LockPicture& pic, const LockDef& lock) : Clip(cls, stage) {
    addFrameScript(1, [this, &pic, &lock] {
      stop();
      Clip* box = child("box");
      if (!box || !*lock.done) return;  // unsolved: `box` keeps its first state
      box->gotoAndStop(kOpenPicture);
      for (const HiddenReward& r : pic.rewards)
        if (r.child && r.taken.isSet())
          if (Clip* c = box->child(r.child)) c->setVisible(false);
    });
    addFrameScript(2, [this] { stop(); });
  }
};

// Close-up 16 (Symbol27_278): the signpost with the Arrow lock's code; opening it is finding the clue.
class ArrowClueCloseUp final : public Clip {
 public:
  ArrowClueCloseUp(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(1, [this] { stop(); });
    addFrameScript(2, [this] {
      stop();
      V::ArrowClue = true;
    });
  }
};

// The locks whose views are the plain designs; the Leaf and Farm views extend them elsewhere.
constexpr const char* kPlainLocks[] = {"Wood", "Color", "Arrow", "Symbol", "Icon", "Apple", "Level"};

}  // namespace

void registerLockClasses(CodeClasses& code) {
  for (const char* name : kPlainLocks) {
    const LockDef& lock = *findLock(name);
    if (lock.kind == LockKind::Wheel)
      code.add(lock.viewClass,
               [&lock](const ClipClass& cls, Stage& stage) { return std::make_unique<WheelLock>(cls, stage, lock); });
    else
      code.add(lock.viewClass, [&lock](const ClipClass& cls, Stage& stage) {
        return std::make_unique<SequenceLock>(cls, stage, lock);
      });
  }
  for (const LockPicture& pic : kPictures) {
    const LockDef& lock = *findLock(pic.lock);
    code.add(pic.closeUpClass, [&pic, &lock](const ClipClass& cls, Stage& stage) {
      return std::make_unique<LockCloseUp>(cls, stage, pic, lock);
    });
  }
  code.add("CloseUp16",
           [](const ClipClass& cls, Stage& stage) { return std::make_unique<ArrowClueCloseUp>(cls, stage); });
}

}  // namespace bg
