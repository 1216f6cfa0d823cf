#include "inventory/counted_items.h"

#include <string>

#include "app/game_root.h"
#include "inventory/drop_rules.h"
#include "inventory/feeding_view.h"
#include "inventory/inventory_strip.h"
#include "state/game_data.h"
#include "state/my_var.h"

namespace bg {

namespace {

using item::kCarrot, item::kEgg, item::kFlower, item::kGrapes;
constexpr int kBadgeNormal = 1, kBadgeCarried = 2;
constexpr const char* kFilledLabel = "a3";    // a feeding box holding all its units
constexpr const char* kFlowersLabel = "a2";   // the flower target's animation once its places are full

const std::array<CountedItem, 4> kCounted{{
    {kFlower, count::kFlowers, &MyVar::FlowerCount, &MyVar::FlowerHitArr, &MyVar::FlowerHitCount,
     &MyVar::Flowers_hitted, "flower", FeedingBox::None},
    {kEgg, count::kEggs, &MyVar::EggCount, &MyVar::EggHitArr, &MyVar::EggHitCount, &MyVar::Eggs_hitted, "egg",
     FeedingBox::Egg},
    {kGrapes, count::kGrapes, &MyVar::GrapesCount, &MyVar::GrapesHitArr, &MyVar::GrapesHitCount, &MyVar::Grapes_hitted,
     "grapes", FeedingBox::Grapes},
    {kCarrot, count::kCarrots, &MyVar::CarrotCount, &MyVar::CarrotHitArr, &MyVar::CarrotHitCount,
     &MyVar::Carrots_hitted, "carrot", FeedingBox::Carrot},
}};

// The other boxes become clickable again once one box has received its last unit.
void armOtherBoxes(FeedingView& view, FeedingBox filled) {
  if (filled != FeedingBox::Egg) view.eggboxFun();
  if (filled != FeedingBox::Grapes) view.grapesboxFun();
  if (filled != FeedingBox::Carrot) view.carrotboxFun();
}

}  // namespace

const std::array<CountedItem, 4>& countedItems() { return kCounted; }

const CountedItem* countedItem(int item) {
  for (const auto& c : kCounted)
    if (c.item == item) return &c;
  return nullptr;
}

void InventoryStrip::showCount(const CountedItem& c, int state) {
  Clip* ic = icon(c.item);
  Clip* badge = ic ? ic->child("bb") : nullptr;
  if (!badge) return;
  badge->gotoAndStop(state);
  if (Clip* text = badge->find("txt.stext")) text->setText(std::to_string(*c.count));
}

void InventoryStrip::countFun1(const CountedItem& c) {
  --*c.count;
  showCount(c, kBadgeCarried);
}

void InventoryStrip::countFun2(const CountedItem& c) {
  ++*c.count;
  showCount(c, kBadgeNormal);
}

void InventoryStrip::countTakeFun(const CountedItem& c) {
  if (*c.count <= 0 || allSet(*c.placed)) {
    if (Clip* ic = icon(c.item)) ic->setX(kRemovedIconX);
    removeFromArray(c.item);
  }
  coomonboo = false;
  if (Clip* called = calledClip()) called->setX(kParkAfterDropX);
}

bool InventoryStrip::placeCountedUnit(const DropRule& rule, const CountedItem& c) {
  Clip* base = dropRuleBase(rule, root_);
  Clip* holder = ruleClip(base, rule.clip);
  if (!holder) return false;
  for (int k = kFirstFlag; k <= c.slots; ++k) {
    Clip* slot = holder->child(c.slotName + std::to_string(k));
    if (!slot) continue;
    if (isFlagSet(*c.placed, k)) {
      slot->setVisible(true);
      continue;
    }
    if (!isFlagClear(*c.placed, k) || slot->visible()) continue;
    int n = ++*c.placedCount;
    endDrag();
    if (Clip* called = calledClip()) called->setAlpha(0);
    setFlag(*c.placed, n);
    if (Clip* ic = icon(c.item))
      if (Clip* badge = ic->child("bb")) badge->gotoAndStop(kBadgeNormal);
    countTakeFun(c);
    if (Clip* filled = holder->child(c.slotName + std::to_string(n))) filled->setVisible(true);
    abcdefgh = true;
    if (n >= c.slots) {
      Clip* view = base->child("box1");
      if (c.box == FeedingBox::None) {
        root_.DisabledFunc();
        *c.allPlaced = true;
        if (view) view->gotoAndPlay(kFlowersLabel);
      } else {
        auto* feeding = dynamic_cast<FeedingView*>(view);
        if (feeding) feeding->RemoveListenerFun();
        *c.allPlaced = true;
        if (feeding) armOtherBoxes(*feeding, c.box);
        if (MyVar::Eggs_hitted && MyVar::Grapes_hitted && MyVar::Carrots_hitted && !MyVar::All_hitted) {
          root_.DisabledFunc();
          holder->gotoAndStop(kFilledLabel);
        }
      }
    }
    root_.scheduler().after(kGuardMs, [this] { boolabcdstru(); }, root_.view().ref());
    return true;
  }
  return false;
}

void InventoryStrip::EggCountFun1() { countFun1(*countedItem(kEgg)); }
void InventoryStrip::EggCountFun2() { countFun2(*countedItem(kEgg)); }
void InventoryStrip::EggTakeFun() { countTakeFun(*countedItem(kEgg)); }
void InventoryStrip::FlowerCountFun1() { countFun1(*countedItem(kFlower)); }
void InventoryStrip::FlowerCountFun2() { countFun2(*countedItem(kFlower)); }
void InventoryStrip::FlowerTakeFun() { countTakeFun(*countedItem(kFlower)); }
void InventoryStrip::GrapesCountFun1() { countFun1(*countedItem(kGrapes)); }
void InventoryStrip::GrapesCountFun2() { countFun2(*countedItem(kGrapes)); }
void InventoryStrip::GrapesTakeFun() { countTakeFun(*countedItem(kGrapes)); }
void InventoryStrip::CarrotCountFun1() { countFun1(*countedItem(kCarrot)); }
void InventoryStrip::CarrotCountFun2() { countFun2(*countedItem(kCarrot)); }
void InventoryStrip::CarrotTakeFun() { countTakeFun(*countedItem(kCarrot)); }

}  // namespace bg
