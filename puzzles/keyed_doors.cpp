// The two doors that open with a key, each the close-up clip itself: the passage door of mv24, the only way
// from "f3" into "f4", and the exit door of mv37, which ends the game. The key's drop rule marks the
// close-up closed and plays the clip on from "a3"; the clip then stays in its opened states.
#include <string>
#include <vector>

#include "platform/clip/assets.h"
#include "platform/clip/clip.h"
#include "platform/clip/stage.h"
#include "puzzles/door_classes.h"
#include "state/game_data.h"
#include "state/game_root.h"
#include "state/my_var.h"

namespace bg {

namespace {

using V = MyVar;

constexpr int kPassageKey = 1, kExitKey = 2;  // KeyHitArr elements
constexpr const char* kOpenLabel = "a4";

// Shows the open door when its key was used before, in the hotspot and the zoomed state alike.
void restOpen(Clip& door, int key) {
  door.stop();
  if (isFlagSet(V::KeyHitArr, key)) door.gotoAndStop(kOpenLabel);
}

// mv24 (Symbol51_352): the key turns and the door swings open while the zoom fades back to the scene,
// where the open doorway `door1` leads to "f4".
class PassageDoor final : public Clip {
 public:
  static constexpr int kUnblockAt = 34;
  static constexpr const char* kDoorway = "door1";
  static constexpr const char* kHandler = "door1fun";
  static constexpr const char* kBeyond = "f4";

  PassageDoor(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(closeup::kHotspotState, [this] { restOpen(*this, kPassageKey); });
    addFrameScript(closeup::kZoomedState, [this] { restOpen(*this, kPassageKey); });
    addFrameScript("a3", [this] { setRootInput(*this, false); });
    addFrameScript(kUnblockAt, [this] {
      setRootInput(*this, true);
      if (GameRoot* root = gameRoot(*this)) root->BtnVisible_Fun();
    });
    addFrameScript(kOpenLabel, [this] { opened(); });
  }

  /// Makes the doorway clickable.
  void door1Fun() {
    offerOnce(*this, kDoorway, kHandler, [this] { door1fun(); });
  }
  /// The doorway's click: through to "f4".
  void door1fun() {
    if (GameRoot* root = gameRoot(*this)) {
      root->playSound("Button");
      root->gotoScreen(kBeyond);
    }
  }

 private:
  void opened() {
    stop();
    setRootInput(*this, true);
    door1Fun();
  }
};

// mv37 (Symbol89_422): the key turns, the door swings open onto the light, the arrows go, and the game
// ends on the final page.
class ExitDoor final : public Clip {
 public:
  static constexpr int kArrowsGoAt = 52, kEndAt = 100;

  ExitDoor(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(closeup::kHotspotState, [this] { restOpen(*this, kExitKey); });
    addFrameScript(closeup::kZoomedState, [this] { restOpen(*this, kExitKey); });
    addFrameScript("a3", [this] { setRootInput(*this, false); });
    addFrameScript(kArrowsGoAt, [this] {
      if (GameRoot* root = gameRoot(*this)) root->hideArrows();
    });
    addFrameScript(kEndAt, [this] {
      stop();
      setRootInput(*this, true);
      if (GameRoot* root = gameRoot(*this)) root->finishGame();
    });
  }
};

template <class Door>
void addDoor(CodeClasses& code, const char* name, std::vector<std::string> needs) {
  code.add(
      name, [](const ClipClass& cls, Stage& stage) { return std::make_unique<Door>(cls, stage); }, std::move(needs));
}

}  // namespace

void registerKeyedDoors(CodeClasses& code) {
  addDoor<PassageDoor>(code, "CloseUp24", {PassageDoor::kDoorway});
  addDoor<ExitDoor>(code, "CloseUp37", {});
}

}  // namespace bg
