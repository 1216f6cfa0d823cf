// The farm lock (Symbol56_363, the inner view of mv32): a sequence lock behind a door and a slot for two
// pieces. Its door is door 7 of the common door step; once both pieces are fitted the slot sinks and the
// four buttons rise, to be pressed 1, 2, 3, 4; its reward is the knife. Each resting state moves on at once
// when the store shows the next step was done, so a later visit walks door, slot, buttons and knife without
// animation and stops at the first step still to do.
#include <string>
#include <vector>

#include "platform/clip/assets.h"
#include "platform/clip/clip.h"
#include "puzzles/door_classes.h"
#include "puzzles/doors.h"
#include "puzzles/lock_view.h"
#include "state/my_var.h"

namespace bg {

namespace {

using V = MyVar;

constexpr int kFirstPiece = 1, kSecondPiece = 2;  // PieceHitArr elements
constexpr int kFittedUnblockAt = 25;              // end of the animation after both pieces are fitted

class FarmLockView final : public SequenceLock {
 public:
  FarmLockView(const ClipClass& cls, Stage& stage, const LockDef& def) : SequenceLock(cls, stage, def) {
    // The door and the slot come before the lock's own states; these replace its first-state script.
    addFrameScript("a1", [this] { doorStep(*this, door::kFarmLock); });
    addFrameScript("a2", [this] { slot(); });
    addFrameScript("a3", [this] { setRootInput(*this, false); });
    addFrameScript(kFittedUnblockAt, [this] { setRootInput(*this, true); });
    addFrameScript(def.inputLabel, [this] { buttons(); });
  }

 private:
  void showPieces(bool first, bool second) {
    if (Clip* p = child("piece1")) p->setVisible(first);
    if (Clip* p = child("piece2")) p->setVisible(second);
  }
  // "a2": the slot, with the pieces fitted so far; the piece drops fit them here.
  void slot() {
    stop();
    if (V::Pieces_hitted) {
      gotoAndStop(def().inputLabel);
      return;
    }
    showPieces(isFlagSet(V::PieceHitArr, kFirstPiece), isFlagSet(V::PieceHitArr, kSecondPiece));
  }
  // "a4": both pieces sit in the slot; the buttons count afresh, or the solved lock goes on to its knife.
  void buttons() {
    stop();
    showPieces(true, true);
    if (*def().done) {
      gotoAndStop(def().rewardLabel);
      return;
    }
    inputState();
  }
};

}  // namespace

void registerFarmLock(CodeClasses& code) {
  const LockDef* farm = findLock("Farm");
  if (!farm) return;
  std::vector<std::string> needs = numberedChildren("d", 1, farm->inputs);
  needs.insert(needs.end(), {"open7door", "piece1", "piece2", farm->reward.child});
  code.add(
      farm->viewClass,
      [farm](const ClipClass& cls, Stage& stage) { return std::make_unique<FarmLockView>(cls, stage, *farm); },
      std::move(needs));
}

}  // namespace bg
