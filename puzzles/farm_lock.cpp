// The farm lock (Symbol56_363, the inner view of mv32): a door, behind it a slot for two pieces, and once both
// are fitted four buttons to press in the order 1, 2, 3, 4; its reward is the knife. Each resting state moves
// on at once when the store shows the next step was done, so a later visit walks door, slot, buttons and
// knife without animation and stops at the first step still to do.
#include <array>
#include <string>

#include "app/game_root.h"
#include "platform/clip/assets.h"
#include "platform/clip/clip.h"
#include "platform/time/scheduler.h"
#include "puzzles/door_classes.h"
#include "puzzles/doors.h"
#include "state/game_data.h"
#include "state/my_var.h"

namespace bg {

namespace {

using V = MyVar;

constexpr int kFirstPiece = 1, kSecondPiece = 2;  // PieceHitArr elements
constexpr int kFarmCloseUp = 32;
constexpr int kFittedUnblockAt = 25;  // end of the animation after both pieces are fitted
constexpr double kOpenDelayMs = 300;  // from the last right button to the opening animation

class FarmLockView final : public Clip {
 public:
  static constexpr int kButtons = 4;
  static constexpr const char* kButtonHandler = "numfun";
  static constexpr const char* kKnifeHandler = "knifeFun";

  FarmLockView(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript("a1", [this] { doorStep(*this, door::kFarmLock); });
    addFrameScript("a2", [this] { slot(); });
    addFrameScript("a3", [this] { setRootInput(*this, false); });
    addFrameScript(kFittedUnblockAt, [this] { setRootInput(*this, true); });
    addFrameScript("a4", [this] { buttons(); });
    addFrameScript("a5", [this] { setRootInput(*this, false); });
    addFrameScript("a6", [this] { knife(); });
    addFrameScript("a7", [this] {
      stop();
      showPieces(true, true);
    });
  }
  ~FarmLockView() override {
    if (GameRoot* root = gameRoot(*this)) root->scheduler().cancel(opening_);
  }

  // --- the sequence lock
  std::array<int, kButtons + 1> arr{};  // arr[p]: the button expected at click p (element 0 unused)
  int Count = 0;                        // clicks since the buttons were offered
  int CrtCount = 0;                     // clicks on the button expected at their place

  /// A click on button `d`k.
  void numfun(int k) {
    ++Count;
    if (Count < int(arr.size()) && arr[size_t(Count)] == k) ++CrtCount;
    if (Clip* b = child("d" + std::to_string(k)))
      if (Clip* pushed = b->child("aa")) pushed->setVisible(true);
    checkfun();
  }
  /// Opens the lock once exactly the four clicks were each on the button expected.
  void checkfun() {
    if (Count != kButtons || CrtCount != kButtons) return;
    setRootInput(*this, false);
    V::FarmDone = true;
    offerButtons(false);
    GameRoot* root = gameRoot(*this);
    if (!root) return;
    opening_ = root->scheduler().after(kOpenDelayMs, [this] { gotoAndPlay("a5"); }, ref());
  }
  /// The knife's click: taken into the strip, and the lock is empty.
  void knifeFun() {
    V::knifeNum = 1;
    setFlag(V::FrmArr, kFarmCloseUp);
    if (Clip* k = child("knife")) {
      k->off(PointerKind::Click, kKnifeHandler);
      k->setButtonMode(false);
      k->setVisible(false);
    }
    if (GameRoot* root = gameRoot(*this)) root->subtakeInv(item::kKnife);
    gotoAndStop("a7");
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
      gotoAndStop("a4");
      return;
    }
    showPieces(isFlagSet(V::PieceHitArr, kFirstPiece), isFlagSet(V::PieceHitArr, kSecondPiece));
  }
  // "a4": the buttons, counting afresh.
  void buttons() {
    stop();
    showPieces(true, true);
    Count = CrtCount = 0;
    arr = {0, 1, 2, 3, 4};
    if (V::FarmDone) {
      gotoAndStop("a6");
      return;
    }
    offerButtons(true);
  }
  void offerButtons(bool on) {
    for (int k = 1; k <= kButtons; ++k) {
      Clip* b = child("d" + std::to_string(k));
      if (!b) continue;
      b->setButtonMode(on);
      if (on)
        b->on(PointerKind::Click, kButtonHandler, [this, k](const PointerEvent&) { numfun(k); });
      else
        b->off(PointerKind::Click, kButtonHandler);
    }
  }
  // "a6": the knife, until taken.
  void knife() {
    stop();
    showPieces(true, true);
    if (V::knifeNum == 1) {
      gotoAndStop("a7");
      return;
    }
    setRootInput(*this, true);
    Clip* k = child("knife");
    if (!k) return;
    k->setButtonMode(true);
    k->on(PointerKind::Click, kKnifeHandler, [this](const PointerEvent&) { knifeFun(); });
  }

  TaskHandle opening_;
};

}  // namespace

void registerFarmLock(CodeClasses& code) {
  code.add("View32", [](const ClipClass& cls, Stage& stage) { return std::make_unique<FarmLockView>(cls, stage); });
}

}  // namespace bg
