// The bowl in the examine panel (Symbol86copy_108): milk, water and warmth go in under its lid, one after
// the other, each drop rule bound to the label the previous use reached; then the lid lifts off onto the
// level marks, the clue of the Level lock. Each resting state moves on at once when the next use was made on
// an earlier visit, so reopening the panel settles on the furthest state reached.
#include "platform/clip/assets.h"
#include "platform/clip/clip.h"
#include "puzzles/door_classes.h"
#include "state/game_data.h"
#include "state/game_root.h"
#include "state/my_var.h"

namespace bg {

namespace {

using V = MyVar;

constexpr int kMilkUse = 2;  // MilkcanHitArr element of the milk can used on the bowl
constexpr int kMilkUnblockAt = 33, kCupUnblockAt = 50, kThermoUnblockAt = 75;
// States of the bowl's strip badge `bb`: milk in, water in, warmed.
constexpr int kBadgeMilk = 2, kBadgeWater = 3, kBadgeWarmed = 4;

class BowlLid final : public Clip {
 public:
  static constexpr const char* kLid = "door1";
  static constexpr const char* kHandler = "door1fun";

  BowlLid(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript("a1", [this] { rest(isFlagSet(V::MilkcanHitArr, kMilkUse), "a3", 0); });
    addFrameScript("a2", [this] { setRootInput(*this, false); });
    addFrameScript(kMilkUnblockAt, [this] { setRootInput(*this, true); });
    addFrameScript("a3", [this] { rest(V::cup_hitted, "a5", kBadgeMilk); });
    addFrameScript("a4", [this] { setRootInput(*this, false); });
    addFrameScript(kCupUnblockAt, [this] { setRootInput(*this, true); });
    addFrameScript("a5", [this] { rest(V::thermometre_hitted, "a7", kBadgeWater); });
    addFrameScript("a6", [this] { setRootInput(*this, false); });
    addFrameScript(kThermoUnblockAt, [this] { setRootInput(*this, true); });
    addFrameScript("a7", [this] {
      stop();
      if (V::LevelDone) {
        gotoAndStop("a8");
        return;
      }
      door1Fun();
      badge(kBadgeWarmed);
    });
    addFrameScript("a8", [this] {
      stop();
      V::LevelClue = true;
    });
  }

  /// Makes the lid clickable.
  void door1Fun() {
    offerOnce(*this, kLid, kHandler, [this] { door1fun(); });
  }
  /// The lid's click: it lifts off onto the level marks.
  void door1fun() { gotoAndStop("a8"); }

 private:
  // A resting state: the badge shows what went in so far, then the view moves on when the next use was made.
  // The badge is set before the jump, so the furthest state's badge is the one left showing.
  void rest(bool nextUsed, const char* next, int badgeState) {
    stop();
    if (badgeState) badge(badgeState);
    if (nextUsed) gotoAndStop(next);
  }
  void badge(int state) {
    GameRoot* root = gameRoot(*this);
    Clip* icon = root ? root->icon(item::kBowl3) : nullptr;
    if (Clip* bb = icon ? icon->child("bb") : nullptr) bb->gotoAndStop(state);
  }
};

}  // namespace

void registerBowlLid(CodeClasses& code) {
  code.add("PanelView22", [](const ClipClass& cls, Stage& stage) { return std::make_unique<BowlLid>(cls, stage); },
           {BowlLid::kLid});
}

}  // namespace bg
