// The views that hand out the counted units: the eggs under the hen (after the bowl), the grapes on the
// vine (after the scissors), the carrot field in its four stages (axe, seed, kettle, trowel) with its scene
// picture, and the flowers that the scissors cut straight into the strip.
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

using V = MyVar;

void CollectionClip::block() const {
  if (GameRoot* r = root()) r->DisabledFunc();
}

void CollectionClip::unblock() const {
  if (GameRoot* r = root()) r->EnabledFunc();
}

void onClick(Clip* target, const std::string& key, std::function<void()> fn) {
  if (!target) return;
  target->setButtonMode(true);
  target->on(PointerKind::Click, key, [fn = std::move(fn)](const PointerEvent&) { fn(); });
}

void unhook(Clip* target, const std::string& key) {
  if (!target) return;
  target->off(PointerKind::Click, key);
  target->setButtonMode(false);
}

void showByFlags(Clip& holder, const char* name, const FlagArray& flags, int count) {
  for (int k = kFirstFlag; k <= count; ++k)
    if (Clip* c = holder.child(name + std::to_string(k))) c->setVisible(isFlagSet(flags, k));
}

namespace {

constexpr const char* kUnitClick = "FunCall";

// A click on unit k: the take is counted, the unit leaves the view, and the item either flies into the
// strip (the first unit held) or pulses over the icon already there. The source retires with its last unit.
void pickUnit(Clip& view, const CountedItem& c, int k) {
  ++*c.takeCount;
  setFlag(*c.taken, k);
  GameRoot* root = gameRoot(view);
  bool first = *c.count <= 0;
  ++*c.count;
  if (first && root) root->countedTextFun(c.item);
  if (Clip* unit = view.child(c.unitName + std::to_string(k))) {
    unhook(unit, kUnitClick);
    unit->setVisible(false);
  }
  if (root) {
    if (first) root->subtakeInv(c.item);
    else root->countedStartFun1(c.item);
  }
  if (*c.takeCount >= c.units) setFlag(V::FrmArr, c.source);
}

}  // namespace

void offerUnits(Clip& view, const CountedItem& c) {
  if (!c.taken) return;
  for (int k = kFirstFlag; k <= c.units; ++k) {
    Clip* unit = view.child(c.unitName + std::to_string(k));
    if (!unit) continue;
    if (isFlagSet(*c.taken, k)) {
      unit->setVisible(false);
      continue;
    }
    onClick(unit, kUnitClick, [&view, &c, k] { pickUnit(view, c, k); });
  }
}

namespace {

// ---------------------------------------------------------------- eggs and grapes: one use, then the units

struct SourceViewDef {
  const char* assetClass;
  int item;
  FlagArray* use;  // the use that starts the animation: element `useIndex` of this array
  int useIndex;
  int unblockAt;      // the state that switches input back on, 0 when the tool's return does it
  bool* returnGuard;  // the guard of the tool's return at "a3", nullptr when no tool comes back
};

const SourceViewDef kSourceViews[] = {
    {"View8", item::kEgg, &V::BowlHitArr, 2, 12, nullptr},                      // Symbol23_254, mv8: the hen
    {"View19", item::kGrapes, &V::ScissorsHitArr, 2, 0, &V::scissors2_hitted},  // Symbol32_306, mv19: the vine
};

class SourceView final : public CollectionClip {
 public:
  SourceView(const ClipClass& cls, Stage& stage, const SourceViewDef& d) : CollectionClip(cls, stage), d_(&d) {
    addFrameScript("a1", [this] {
      stop();
      if (used()) gotoAndStop("a3");
    });
    addFrameScript("a2", [this] { block(); });
    if (d.unblockAt) addFrameScript(d.unblockAt, [this] { unblock(); });
    addFrameScript("a3", [this] {
      stop();
      if (const CountedItem* c = countedItem(d_->item)) offerUnits(*this, *c);
      if (d_->returnGuard && used() && !*d_->returnGuard) {
        *d_->returnGuard = true;
        if (GameRoot* r = root()) r->ScissorsFun();  // the scissors come back and input is unblocked
      }
    });
  }

 private:
  bool used() const { return isFlagSet(*d_->use, d_->useIndex); }
  const SourceViewDef* d_;
};

// ---------------------------------------------------------------- the carrot field (mv36)

constexpr int kAxeUse = 2, kKettleUse = 1, kTrowelUse = 2;

// ghighiSymbol69_413: cleared with the axe, sown with the seed, watered with the kettle, dug with the trowel.
class CarrotField final : public CollectionClip {
 public:
  static constexpr int kClearedAt = 58, kSownAt = 86, kDugAt = 241;
  CarrotField(const ClipClass& cls, Stage& stage) : CollectionClip(cls, stage) {
    addFrameScript("a1", [this] { rest(isFlagSet(V::AxeHitArr, kAxeUse), "a3"); });
    addFrameScript("a2", [this] { block(); });
    addFrameScript(kClearedAt, [this] { unblock(); });
    addFrameScript("a3", [this] { rest(V::carrotseed_hitted, "a5"); });
    addFrameScript("a4", [this] { block(); });
    addFrameScript(kSownAt, [this] { unblock(); });
    addFrameScript("a5", [this] { rest(isFlagSet(V::KettleHitArr, kKettleUse), "a7"); });
    addFrameScript("a6", [this] { block(); });  // the kettle's return unblocks at "a7"
    addFrameScript("a7", [this] {
      stop();
      if (isFlagSet(V::KettleHitArr, kKettleUse) && !V::kettle1_hitted) {
        V::kettle1_hitted = true;
        if (GameRoot* r = root()) r->KettleFun();
      }
      if (isFlagSet(V::TrowelHitArr, kTrowelUse)) gotoAndStop("a9");
    });
    addFrameScript("a8", [this] { block(); });
    addFrameScript(kDugAt, [this] { unblock(); });
    addFrameScript("a9", [this] {
      stop();
      if (const CountedItem* c = countedItem(item::kCarrot)) offerUnits(*this, *c);
    });
  }

 private:
  void rest(bool nextUseDone, const char* later) {
    stop();
    if (nextUseDone) gotoAndStop(later);
  }
};

// hkgkgkghjk_411: the field as seen in the scene, one state per stage; the last hides the carrots taken.
class CarrotFieldPicture final : public Clip {
 public:
  CarrotFieldPicture(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript("a1", [this] { rest(isFlagSet(V::AxeHitArr, kAxeUse), "a3"); });
    addFrameScript("a3", [this] { rest(V::carrotseed_hitted, "a5"); });
    addFrameScript("a5", [this] { rest(isFlagSet(V::KettleHitArr, kKettleUse), "a7"); });
    addFrameScript("a7", [this] { rest(isFlagSet(V::TrowelHitArr, kTrowelUse), "a9"); });
    addFrameScript("a9", [this] {
      stop();
      for (int k = kFirstFlag; k <= countedItem(item::kCarrot)->units; ++k)
        if (isFlagSet(V::CarrotTakeArr, k))
          if (Clip* carrot = child("carrot" + std::to_string(k))) carrot->setVisible(false);
    });
  }

 private:
  void rest(bool nextUseDone, const char* later) {
    stop();
    if (nextUseDone) gotoAndStop(later);
  }
};

// ---------------------------------------------------------------- the flowers (mv18)

// Symbol79_301: the scissors cut the three flowers one by one; each flies straight into the strip. Input
// stays off from the first cut to the scissors' return.
class FlowerCut final : public CollectionClip {
 public:
  static constexpr int kFirstCut = 30, kSecondCut = 68, kThirdCut = 91, kCutUse = 1;
  FlowerCut(const ClipClass& cls, Stage& stage) : CollectionClip(cls, stage) {
    addFrameScript("a1", [this] {
      stop();
      if (isFlagSet(V::ScissorsHitArr, kCutUse)) gotoAndStop("a3");
    });
    addFrameScript("a2", [this] { block(); });
    addFrameScript(kFirstCut, [this] { addFlower(); });
    addFrameScript(kSecondCut, [this] { addFlower(); });
    addFrameScript(kThirdCut, [this] {
      V::FlowerAddDone = true;
      addFlower();
    });
    addFrameScript("a3", [this] { cutDone(); });
  }

 private:
  void addFlower() {
    GameRoot* r = root();
    bool first = V::FlowerCount <= 0;
    ++V::FlowerCount;
    if (!r) return;
    if (first) {
      r->countedTextFun(item::kFlower);
      r->subtakeInv(item::kFlower);
    } else {
      r->countedStartFun1(item::kFlower);
    }
  }
  void cutDone() {
    stop();
    GameRoot* r = root();
    if (isFlagSet(V::ScissorsHitArr, kCutUse) && !V::scissors1_hitted) {
      V::scissors1_hitted = true;
      if (r) r->ScissorsFun();  // the scissors come back and input is unblocked
    }
    // A cut left before its third flower (the game was quit during it) is made whole now.
    const int all = countedItem(item::kFlower)->units;
    if (V::FlowerCount != all && !V::FlowerAddDone) {
      if (r) r->FlowerAddTakeFun();
      V::FlowerAddDone = true;
      V::FlowerCount = all;
      if (r) {
        r->countedTextFun(item::kFlower);
        r->subtakeInv(item::kFlower);
      }
    }
    if (V::FlowerCount >= all) setFlag(V::FrmArr, countedItem(item::kFlower)->source);
  }
};

template <class View>
void addView(CodeClasses& code, const char* name, std::vector<std::string> needs) {
  code.add(
      name, [](const ClipClass& cls, Stage& stage) { return std::make_unique<View>(cls, stage); }, std::move(needs));
}

// The drop target and the units of the counted item `item` that a source view's code reaches.
std::vector<std::string> sourceChildren(int item) {
  const CountedItem& c = *countedItem(item);
  std::vector<std::string> needs = numberedChildren(c.unitName, kFirstFlag, c.units);
  needs.push_back("mchit1");
  return needs;
}

}  // namespace

void registerCollectionSources(CodeClasses& code) {
  for (const SourceViewDef& d : kSourceViews)
    code.add(
        d.assetClass, [&d](const ClipClass& cls, Stage& stage) { return std::make_unique<SourceView>(cls, stage, d); },
        sourceChildren(d.item));
  addView<CarrotField>(code, "View36", sourceChildren(item::kCarrot));
  addView<CarrotFieldPicture>(code, "Box36", numberedChildren("carrot", kFirstFlag, countedItem(item::kCarrot)->units));
  addView<FlowerCut>(code, "View18", {"mchit1"});
}

}  // namespace bg
