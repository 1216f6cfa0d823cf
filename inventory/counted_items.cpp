/*
 * Runs the items that come in several units (flower, egg, grapes, carrot) from one table, whose
 * rows point at the `MyVar` fields to read and change, so the same methods serve each of them. A
 * further unit goes through `startFun1`, `startTween1` and `startTween2`, a chain of tweens on the
 * shared `called` clip that ends in `textFun`, which shows the count. `countFun1` takes a unit off
 * the count, `countFun2` puts it back, and `placeCountedUnit` puts a dropped one into the scene
 * and lets `countTakeFun` retire a used-up icon.
 */
#include "inventory/counted_items.h"

#include <string>

#include "inventory/drop_rules.h"
#include "inventory/feeding_view.h"
#include "inventory/inventory_strip.h"
#include "state/game_data.h"
#include "state/game_root.h"
#include "state/my_var.h"

namespace bg {

namespace {

using item::kCarrot, item::kEgg, item::kFlower, item::kGrapes;
constexpr int kBadgeNormal = 1, kBadgeCarried = 2;
constexpr const char* kFilledLabel = "a3";   // a feeding box holding all its units
constexpr const char* kFlowersLabel = "a2";  // the flower target's animation once its places are full
// The pulse of a further unit: `called` stands in the middle of the scene, grows to twice its size and
// shrinks back, then leaves the view.
constexpr Point kPulseAt{400, 250};
constexpr double kPulseGrowMs = 500, kPulseShrinkMs = 300, kPulseScale = 2, kPulseParkX = -500;

using M = MyVar;

// The family table: one row per counted item, in the order `ResumeTextFun` shows their counts.
// clang-format off
const std::array<CountedItem, 4> kCounted{{
    {.name = "flower", .item = kFlower, .units = count::kFlowers, .count = &M::FlowerCount, .takeCount = nullptr,
     .taken = nullptr, .placed = &M::FlowerHitArr, .placedCount = &M::FlowerHitCount,
     .allPlaced = &M::Flowers_hitted, .unitName = "", .slotName = "flower", .box = FeedingBox::None,
     .source = 18, .textUnblocks = false},
    {.name = "egg", .item = kEgg, .units = count::kEggs, .count = &M::EggCount, .takeCount = &M::EggTakeCount,
     .taken = &M::EggTakeArr, .placed = &M::EggHitArr, .placedCount = &M::EggHitCount,
     .allPlaced = &M::Eggs_hitted, .unitName = "egg", .slotName = "egg", .box = FeedingBox::Egg, .source = 8,
     .textUnblocks = true},
    {.name = "grapes", .item = kGrapes, .units = count::kGrapes, .count = &M::GrapesCount, .takeCount = &M::GrapesTakeCount,
     .taken = &M::GrapesTakeArr, .placed = &M::GrapesHitArr, .placedCount = &M::GrapesHitCount,
     .allPlaced = &M::Grapes_hitted, .unitName = "grape", .slotName = "grapes", .box = FeedingBox::Grapes,
     .source = 19, .textUnblocks = true},
    {.name = "carrot", .item = kCarrot, .units = count::kCarrots, .count = &M::CarrotCount, .takeCount = &M::CarrotTakeCount,
     .taken = &M::CarrotTakeArr, .placed = &M::CarrotHitArr, .placedCount = &M::CarrotHitCount,
     .allPlaced = &M::Carrots_hitted, .unitName = "carrot", .slotName = "carrot", .box = FeedingBox::Carrot,
     .source = 36, .textUnblocks = true},
}};
// clang-format on

// The other boxes become clickable again once one box has received its last unit.
void armOtherBoxes(FeedingView& view, FeedingBox filled) {
  if (filled != FeedingBox::Egg) view.eggboxFun();
  if (filled != FeedingBox::Grapes) view.grapesboxFun();
  if (filled != FeedingBox::Carrot) view.carrotboxFun();
}

}  // namespace

// The rows are const but the fields they point at are not: writing through a row changes the
// game's state. `takeCount` and `taken` are null for the flower, so test them before following
// them.
const std::array<CountedItem, 4>& countedItems() { return kCounted; }

// Gives nullptr for an item that is not counted, which lets `countedTextFun` and
// `countedStartFun1` ignore such ids.
const CountedItem* countedItem(int item) {
  for (const auto& c : kCounted)
    if (c.item == item) return &c;
  return nullptr;
}

// The text is looked up after the badge has changed state, so it is the one present in the new
// state.
void InventoryStrip::showCount(const CountedItem& c, int state) {
  Clip* ic = icon(c.item);
  Clip* badge = ic ? ic->child("bb") : nullptr;
  if (!badge) return;
  badge->gotoAndStop(state);
  if (Clip* text = badge->find("txt.stext")) text->setText(std::to_string(*c.count));
}

// There is no lower bound here: the caller must hold at least one unit, or the count turns
// negative.
void InventoryStrip::countFun1(const CountedItem& c) {
  --*c.count;
  showCount(c, kBadgeCarried);
}

void InventoryStrip::countFun2(const CountedItem& c) {
  ++*c.count;
  showCount(c, kBadgeNormal);
}

// The icon goes when no unit is left to carry or when every place is filled, whichever comes
// first. The second case needs the flag of the unit just placed to be set already.
void InventoryStrip::countTakeFun(const CountedItem& c) {
  if (*c.count <= 0 || allSet(*c.placed)) {
    if (Clip* ic = icon(c.item)) ic->setX(kRemovedIconX);
    removeFromArray(c.item);
  }
  coomonboo = false;
  if (Clip* called = calledClip()) called->setX(kParkAfterDropX);
}

// `EnabledFunc` comes before the lookups, so the `DisabledFunc` of `startFun1` is undone even when
// the icon or its text is missing. The flower's row does not ask for this.
void InventoryStrip::textFun(const CountedItem& c) {
  if (c.textUnblocks) root_.EnabledFunc();
  Clip* ic = icon(c.item);
  Clip* text = ic ? ic->find("bb.txt.stext") : nullptr;
  if (!text) return;
  text->setVisible(true);
  text->setText(std::to_string(*c.count));
}

void InventoryStrip::startFun1(const CountedItem& c) {
  root_.DisabledFunc();
  Clip* called = calledClip();
  if (!called) {
    textFun(c);
    return;
  }
  // A pulse that starts while the previous one still runs takes `called` over; its end shows the count,
  // which already holds both units.
  root_.scheduler().cancel(pulse_);
  // Marks the pulse as running for `endPulse`. The tween callbacks keep `c` by reference, so the
  // row must outlive them, as those of `kCounted` do.
  pulsing_ = &c;
  called->setPos(kPulseAt.x, kPulseAt.y);
  called->setAlpha(1);
  called->gotoAndStop(c.item);
  pulse_ =
      root_.scheduler().tween(*called, {.x = kPulseAt.x, .y = kPulseAt.y, .scaleX = kPulseScale, .scaleY = kPulseScale},
                              kPulseGrowMs, Ease::Default, [this, &c] { startTween1(c); });
}

void InventoryStrip::startTween1(const CountedItem& c) {
  Clip* called = calledClip();
  // Without the clip there is nothing to shrink, yet the last step must still run to clear
  // `pulsing_` and show the count.
  if (!called) return startTween2(c);
  pulse_ = root_.scheduler().tween(*called, {.scaleX = 1, .scaleY = 1}, kPulseShrinkMs, Ease::Default,
                                   [this, &c] { startTween2(c); });
}

void InventoryStrip::startTween2(const CountedItem& c) {
  pulsing_ = nullptr;
  if (Clip* called = calledClip()) called->setX(kPulseParkX);
  textFun(c);
}

// Finishes a running pulse at once, in either half, and does nothing when none runs. The scale is
// reset by hand because the cancelled tween can no longer bring it back to 1.
void InventoryStrip::endPulse() {
  const CountedItem* c = pulsing_;
  if (!c) return;
  root_.scheduler().cancel(pulse_);
  if (Clip* called = calledClip()) called->setScale(1);
  startTween2(*c);
}

void InventoryStrip::ResumeTextFun() {
  for (const CountedItem& c : kCounted) textFun(c);
}

void InventoryStrip::FlowerAddTakeFun() {
  if (Clip* ic = icon(kFlower)) ic->setX(kRemovedIconX);
  removeFromArray(kFlower);
}

// Returns true once a unit is placed. On false no flag or count has changed and the drag has not
// been ended here; at most, slots already marked as filled were shown again.
bool InventoryStrip::placeCountedUnit(const DropRule& rule, const CountedItem& c) {
  Clip* base = dropRuleBase(rule, dropScene());
  Clip* holder = ruleClip(base, rule.clip);
  if (!holder) return false;
  for (int k = kFirstFlag; k <= c.units; ++k) {
    Clip* slot = holder->child(c.slotName + std::to_string(k));
    if (!slot) continue;
    if (isFlagSet(*c.placed, k)) {
      slot->setVisible(true);
      continue;
    }
    // Slot k only proves that there is room; the slot filled is the one numbered by the new count.
    // With flags 1 and 2 set and a placed count of 2, the loop stops at k = 3, n becomes 3, and
    // flag 3 and slot 3 are set. Flags and count must therefore advance together.
    if (!isFlagClear(*c.placed, k) || slot->visible()) continue;
    int n = ++*c.placedCount;
    endDrag();
    if (Clip* called = calledClip()) called->setAlpha(0);
    setFlag(*c.placed, n);
    if (Clip* ic = icon(c.item))
      if (Clip* badge = ic->child("bb")) badge->gotoAndStop(kBadgeNormal);
    // Must follow `setFlag`: on the last unit `countTakeFun` finds all flags set and removes the
    // icon, even if the count is above zero.
    countTakeFun(c);
    if (Clip* filled = holder->child(c.slotName + std::to_string(n))) filled->setVisible(true);
    abcdefgh = true;
    if (n >= c.units) {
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
        // The row's own `allPlaced` is set by now, so the box filled last passes this test,
        // whatever the order of the three. The flowers play no part in it.
        if (MyVar::Eggs_hitted && MyVar::Grapes_hitted && MyVar::Carrots_hitted && !MyVar::All_hitted) {
          root_.DisabledFunc();
          holder->gotoAndStop(kFilledLabel);
        }
      }
    }
    root_.scheduler().after(
        kGuardMs, [this] { boolabcdstru(); }, root_.view().ref());
    return true;
  }
  return false;
}

void InventoryStrip::countedTextFun(int id) {
  if (const CountedItem* c = countedItem(id)) textFun(*c);
}

void InventoryStrip::countedStartFun1(int id) {
  if (const CountedItem* c = countedItem(id)) startFun1(*c);
}

}  // namespace bg
