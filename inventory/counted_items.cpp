#include "inventory/counted_items.h"

#include <string>

#include "app/ads.h"
#include "inventory/drop_rules.h"
#include "inventory/feeding_view.h"
#include "state/my_var.h"

namespace bg {

namespace {

constexpr int kEgg = 15, kFlower = 28, kGrapes = 30, kCarrot = 31;
constexpr int kBadgeNormal = 1, kBadgeCarried = 2;
constexpr const char* kFilledLabel = "a3";    // a feeding box holding all its units
constexpr const char* kFlowersLabel = "a2";   // the flower target's animation once its places are full

const std::array<CountedItem, 4> kCounted{{
    {kFlower, 3, &MyVar::FlowerCount, &MyVar::FlowerHitArr, &MyVar::FlowerHitCount, &MyVar::Flowers_hitted,
     "flower", FeedingBox::None},
    {kEgg, 3, &MyVar::EggCount, &MyVar::EggHitArr, &MyVar::EggHitCount, &MyVar::Eggs_hitted, "egg",
     FeedingBox::Egg},
    {kGrapes, 2, &MyVar::GrapesCount, &MyVar::GrapesHitArr, &MyVar::GrapesHitCount, &MyVar::Grapes_hitted,
     "grapes", FeedingBox::Grapes},
    {kCarrot, 3, &MyVar::CarrotCount, &MyVar::CarrotHitArr, &MyVar::CarrotHitCount, &MyVar::Carrots_hitted,
     "carrot", FeedingBox::Carrot},
}};

// Whether flag k exists and holds "false"; an element of any other text or out of range does not.
bool isFlagClear(const FlagArray& flags, int k) {
  return k >= kFirstFlag && size_t(k) < flags.size() && flags[size_t(k)] == kFlagFalse;
}

bool allSlotsFilled(const CountedItem& c) {
  for (int k = kFirstFlag; k <= c.slots; ++k)
    if (!isFlagSet(*c.placed, k)) return false;
  return true;
}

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
  if (*c.count <= 0 || allSlotsFilled(c)) {
    if (Clip* ic = icon(c.item)) ic->setX(kRemovedIconX);
    removeFromArray(c.item);
  }
  coomonboo = false;
  if (Clip* called = calledClip()) called->setX(kParkAfterDropX);
}

bool InventoryStrip::placeCountedUnit(const DropRule& rule, const CountedItem& c) {
  Ads& a = ads();
  Clip* base = dropRuleBase(rule, a);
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
        a.DisabledFunc();
        *c.allPlaced = true;
        if (view) view->gotoAndPlay(kFlowersLabel);
      } else {
        auto* feeding = dynamic_cast<FeedingView*>(view);
        if (feeding) feeding->RemoveListenerFun();
        *c.allPlaced = true;
        if (feeding) armOtherBoxes(*feeding, c.box);
        if (MyVar::Eggs_hitted && MyVar::Grapes_hitted && MyVar::Carrots_hitted && !MyVar::All_hitted) {
          a.DisabledFunc();
          holder->gotoAndStop(kFilledLabel);
        }
      }
    }
    a.host().scheduler().after(kGuardMs, [this] { boolabcdstru(); }, a.ref());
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
