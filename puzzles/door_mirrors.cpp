// The pictures that copy a door's state while its zoomed view is closed: the stove's kettle in the scene
// (mv14) and the farm lock in the scene (mv32). The mailbox, stall and cabinet pictures are close-up looks of
// inventory/pickups.cpp, and the badges of the book's and icon box's strip icons mirrors of
// inventory/reaction_mirrors.cpp.
#include "platform/clip/assets.h"
#include "platform/clip/clip.h"
#include "puzzles/door_classes.h"
#include "puzzles/doors.h"
#include "state/game_data.h"
#include "state/my_var.h"

namespace bg {

namespace {

using V = MyVar;

constexpr int kFittedState = 2, kSolvedState = 3;  // states of the farm lock's scene picture `box`
constexpr int kFirstPiece = 1, kSecondPiece = 2;
constexpr int kKettleTaken = 2;  // KettleTakeArr element of the kettle behind the stove door

// A close-up clip whose state 1 rebuilds its scene picture from the store; its state 2 (zoomed) only stops.
class SceneMirror final : public Clip {
 public:
  using Look = void (*)(Clip& closeUp);
  SceneMirror(const ClipClass& cls, Stage& stage, Look look) : Clip(cls, stage) {
    addFrameScript(closeup::kHotspotState, [this, look] {
      stop();
      look(*this);
    });
    addFrameScript(closeup::kZoomedState, [this] { stop(); });
  }
};

void setShown(Clip* c, bool on) {
  if (c) c->setVisible(on);
}

// mv14 (Symbol37_280): the kettle stands on the stove while it is inside the shut stove, or inside the open
// stove and not yet taken.
void stoveLook(Clip& mv) {
  const bool open = isFlagSet(V::OpenArr, door::kStove);
  const bool inside = open ? !isFlagSet(V::KettleTakeArr, kKettleTaken) : V::kettle_hitted;
  setShown(mv.child("kettle2"), inside);
}

// mv32 (Symbol55_358): the farm lock solved (its knife gone once taken), both pieces fitted, or each piece
// fitted so far.
void farmLook(Clip& mv) {
  Clip* box = mv.child("box");
  if (!box) return;
  if (V::FarmDone) {
    box->gotoAndStop(kSolvedState);
    if (V::knifeNum == 1) setShown(box->child("knife"), false);
    return;
  }
  if (V::Pieces_hitted) {
    box->gotoAndStop(kFittedState);
    return;
  }
  setShown(box->child("piece1"), isFlagSet(V::PieceHitArr, kFirstPiece));
  setShown(box->child("piece2"), isFlagSet(V::PieceHitArr, kSecondPiece));
}

}  // namespace

void registerDoorMirrors(CodeClasses& code) {
  code.add("CloseUp14",
           [](const ClipClass& cls, Stage& stage) { return std::make_unique<SceneMirror>(cls, stage, stoveLook); },
           {"kettle2"});
  code.add("CloseUp32",
           [](const ClipClass& cls, Stage& stage) { return std::make_unique<SceneMirror>(cls, stage, farmLook); },
           {"box.piece1", "box.piece2", "box.knife"});
}

}  // namespace bg
