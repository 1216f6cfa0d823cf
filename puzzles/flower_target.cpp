// The flower places of close-up mv12: three holes in the window box that take the cut flowers one by one;
// the third plays the box's animation and offers the bone. And the close-up's scene picture.
#include <string>
#include <vector>

#include "inventory/counted_items.h"
#include "platform/clip/assets.h"
#include "platform/clip/code_classes.h"
#include "puzzles/collection_clip.h"
#include "puzzles/collections.h"
#include "state/game_data.h"
#include "state/my_var.h"

namespace bg {

namespace {

using V = MyVar;

constexpr int kCloseUp = 12;
constexpr int kFlowersDone = 2;  // state of the scene picture once the places are full
constexpr const char* kBoneClick = "bone1Fun";

// Symbol19_264: the places at "a1" (the drop rule fills them), the animation from "a2", the bone at "a3".
class FlowerTarget final : public CollectionClip {
 public:
  static constexpr int kUnblockAt = 12;
  FlowerTarget(const ClipClass& cls, Stage& stage) : CollectionClip(cls, stage) {
    addFrameScript("a1", [this] {
      stop();
      if (V::Flowers_hitted) {
        gotoAndStop("a3");
        return;
      }
      const CountedItem& c = *countedItem(item::kFlower);
      showByFlags(*this, c.slotName, *c.placed, c.units);
    });
    addFrameScript("a2", [this] { block(); });
    addFrameScript(kUnblockAt, [this] { unblock(); });
    addFrameScript("a3", [this] {
      stop();
      Clip* bone = child("bone1");
      if (V::bone1Num == 1) {
        if (bone) bone->setVisible(false);
        return;
      }
      onClick(bone, kBoneClick, [this] { bone1Fun(); });
    });
  }

 private:
  void bone1Fun() {
    V::bone1Num = 1;
    setFlag(V::FrmArr, kCloseUp);
    if (Clip* bone = child("bone1")) {
      unhook(bone, kBoneClick);
      bone->setVisible(false);
    }
    if (GameRoot* r = root()) r->subtakeInv(item::kBone);
  }
};

// Symbol18_259: the window box as seen in the scene.
class FlowerTargetCloseUp final : public Clip {
 public:
  FlowerTargetCloseUp(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(closeup::kHotspotState, [this] { sceneLook(); });
    addFrameScript(closeup::kZoomedState, [this] { stop(); });
  }

 private:
  void sceneLook() {
    stop();
    Clip* box = child("box");
    if (!box) return;
    if (V::Flowers_hitted) {
      box->gotoAndStop(kFlowersDone);
      if (V::bone1Num == 1)
        if (Clip* bone = box->child("bone1")) bone->setVisible(false);
      return;
    }
    constexpr int kShownFlower = 2;
    if (Clip* flower = box->child("flower2")) flower->setVisible(isFlagSet(V::FlowerHitArr, kShownFlower));
  }
};

}  // namespace

void registerFlowerTarget(CodeClasses& code) {
  const CountedItem& flower = *countedItem(item::kFlower);
  std::vector<std::string> needs = numberedChildren(flower.slotName, kFirstFlag, flower.units);
  needs.insert(needs.end(), {"mchit1", "bone1"});
  code.add(
      "View12", [](const ClipClass& cls, Stage& stage) { return std::make_unique<FlowerTarget>(cls, stage); },
      std::move(needs));
  code.add("CloseUp12",
           [](const ClipClass& cls, Stage& stage) { return std::make_unique<FlowerTargetCloseUp>(cls, stage); },
           {"box", "box.flower2", "box.bone1"});
}

}  // namespace bg
