#include "inventory/inventory_strip.h"

#include <algorithm>
#include <cctype>

#include "clock/play_clock.h"
#include "inventory/counted_items.h"
#include "inventory/drop_rules.h"
#include "inventory/held_items.h"
#include "platform/clip/code_classes.h"
#include "platform/clip/stage.h"
#include "scenes/scene_navigation.h"
#include "state/game_root.h"
#include "state/instance_names.h"
#include "state/my_var.h"
#include "state/save_record.h"

namespace bg {

namespace {

constexpr int kStripSlots = 17;  // markers nn0..nn16: the most items a player holds at once

}  // namespace

PartFields InventoryStrip::fields() {
  return {
      {.name = "array", .var = &array, .save = Kept::itemIds, .hi = item::kCount},
      {.name = "total", .var = &total},
      {.name = "coomonboo", .var = &coomonboo},
      {.name = "abcdefgh", .var = &abcdefgh},
      {.name = "valx", .var = &valx},
      {.name = "valy", .var = &valy},
      {.name = "anothermov", .var = &anothermov, .save = Kept::reference},
      {.name = "dummymovieclip", .var = &dummymovieclip, .save = Kept::reference},
      {.name = "ans", .var = &ans, .save = Kept::whole, .lo = 0, .hi = item::kCount},  // 0 before any icon press
      {.name = "cleartimer", .save = Kept::handle},
  };
}

void InventoryStrip::addRestoreChecks(SaveRecord& record) {
  // The counts and the pieces first: the strip's check reads the counts to know which counted items are held.
  record.addRestoreCheck([](const SaveRecord::Report& report) { checkRestoredCounts(report); });
  record.addRestoreCheck([](const SaveRecord::Report& report) { checkRestoredPieces(report); });
  record.addRestoreCheck([this](const SaveRecord::Report& report) { checkRestoredStrip(report); });
}

void InventoryStrip::checkRestoredCounts(const SaveRecord::Report& report) {
  // A unit carried when the game was left is off its count but neither placed nor given back: the count is
  // one short of the units picked up minus those placed, and the unit goes back on it. The flowers arrive all three by
  // their cut; a cut left unfinished is made whole on the next visit of its close-up instead.
  for (const CountedItem& c : countedItems()) {
    if (!c.takeCount && !MyVar::FlowerAddDone) continue;
    const int held = (c.takeCount ? *c.takeCount : c.units) - *c.placedCount;
    if (*c.count != held - 1 || held > c.units) continue;
    *c.count = held;
    std::string key = c.name;
    key[0] = char(std::toupper(static_cast<unsigned char>(key[0])));
    report(key + "Count", "missed the unit in the hand when the game was left; rebuilt as " + std::to_string(held) +
                              " from the units picked up and placed");
  }
}

void InventoryStrip::checkRestoredPieces(const SaveRecord::Report& report) {
  // The game left within the check after the second piece's drop: both are fitted, so the lock goes on.
  if (MyVar::Pieces_hitted || !allSet(MyVar::PieceHitArr)) return;
  MyVar::Pieces_hitted = true;
  report("Pieces_hitted", "was left false with both pieces fitted; set");
}

// For example, a restored order of 9, 5 with items 5 and 12 held by the store becomes 5, 12, and
// the change is reported.
void InventoryStrip::checkRestoredStrip(const SaveRecord::Report& report) {
  // The strip holds exactly the items the state store says are held: the restored order stays for those,
  // an item the flags say is gone or not yet taken leaves, and one they say is held but the record lost
  // (a rejected or partial order) joins at the end.
  std::vector<int> held;
  for (int id : array)
    if (heldByStore(id)) held.push_back(id);
  // Ids are tried in ascending order, so several lost items join in id order, not in the order
  // they were taken.
  for (int id = 1; id <= item::kCount; ++id)
    if (heldByStore(id) && std::find(held.begin(), held.end(), id) == held.end()) held.push_back(id);
  // An 18th item would have index 17, for which there is no marker, so its icon could not be
  // placed.
  if (held.size() > static_cast<std::size_t>(kStripSlots)) {
    array.clear();
    report("array", "holds more items than the strip's " + std::to_string(kStripSlots) + " slots; left empty");
    return;
  }
  // Kept items stay in their order, so equality means that nothing was dropped or added and no
  // report is due.
  if (held == array) return;
  array = std::move(held);
  report("array", "does not match the items taken and not used up; rebuilt from them");
}

void InventoryStrip::atStart() {
  array.clear();
  total = item::kCount;
}

void InventoryStrip::newGame() {
  atStart();
  ans = 0;
  resetDragState();
}

std::vector<std::string> InventoryStrip::neededChildren() {
  std::vector<std::string> needs{"pannals.content", "called", "panel.btn"};
  for (const CountedItem& c : countedItems())
    needs.push_back("pannals.content." + numberedName(kIconPrefix, c.item) + ".bb.txt.stext");
  for (auto& n : numberedChildren("pannals.content." + std::string(kIconPrefix), 1, item::kCount)) needs.push_back(n);
  for (auto& n : numberedChildren("pannals.content." + std::string(kSlotPrefix), 0, kStripSlots - 1))
    needs.push_back(n);
  return needs;
}

Clip* InventoryStrip::stripContent() {
  Clip* strip = root_.view().child("pannals");
  return strip ? strip->child("content") : nullptr;
}

Clip* InventoryStrip::icon(int id) {
  Clip* content = stripContent();
  return content ? content->child(numberedName(kIconPrefix, id)) : nullptr;
}

Clip* InventoryStrip::calledClip() { return root_.view().child("called"); }

Clip* InventoryStrip::panelClip() { return root_.view().child("panel"); }

DropScene InventoryStrip::dropScene() {
  return {
      .screen = root_.view().currentFrame(), .closeUp = scenes_.MClip(), .panel = panelClip(), .called = calledClip()};
}

void InventoryStrip::RemFun() {
  for (int k = 1; k <= item::kCount; ++k)
    if (Clip* ic = icon(k)) ic->gotoAndStop(1);
}

// With the array 7, 3, icon 7 goes to marker 0 and icon 3 to marker 1. Icons outside the array are
// not moved, so whoever removes an item must also park its icon.
void InventoryStrip::layOutStrip() {
  Clip* content = stripContent();
  if (!content) return;
  for (size_t i = 0; i < array.size(); ++i) {
    Clip* ic = content->child(numberedName(kIconPrefix, array[i]));
    Clip* marker = content->child(numberedName(kSlotPrefix, int(i)));
    if (ic && marker) ic->setPos(marker->x(), marker->y());
  }
}

void InventoryStrip::layOutStripFull() {
  layOutStrip();
  for (int id : array) {
    Clip* ic = icon(id);
    if (!ic) continue;
    ic->gotoAndStop(1);
    ic->setVisible(true);
    ic->setAlpha(1);
  }
}

// An id that is not held leaves the array as it was, and the layout pass still runs.
void InventoryStrip::removeFromArray(int id) {
  std::erase(array, id);
  layOutStrip();
}

// The icon can be parked before the layout pass because the id is erased from the array first;
// were it still listed, the pass would pull the icon back onto a marker.
void InventoryStrip::removeForGood(int id) {
  RemFun();
  if (Clip* ic = icon(id)) ic->setX(kRemovedIconX);
  removeFromArray(id);
}

void InventoryStrip::inventrys() {
  for (int k = 1; k <= item::kCount; ++k) {
    Clip* ic = icon(k);
    if (!ic) continue;
    ic->setButtonMode(true);
    ic->on(PointerKind::Press, kIconPress, [this](const PointerEvent& e) { pannalscontentclicks(e); });
  }
  if (Clip* panel = panelClip())
    if (Clip* btn = panel->child("btn")) {
      btn->setButtonMode(true);
      btn->on(PointerKind::Press, kPanelClose, [this](const PointerEvent& e) { btncloserfuns(e); });
    }
}

void InventoryStrip::allremovedfuns() {
  Clip& a = root_.view();
  clock_.stopGameTimer();
  static const struct {
    const char* clip;
    const char* handler;
  } kHandlers[] = {{"Right_btn", "Right_btnFun"},
                   {"Left_btn", "Left_btnFun"},
                   {"Up_btn", "Up_btnFun"},
                   {"Down_btn", "Down_btnFun"},
                   {"mute_btn", "mutefun"}};
  for (const auto& h : kHandlers)
    if (Clip* c = a.child(h.clip)) c->off(PointerKind::Press, h.handler);
  for (int k = 1; k <= item::kCount; ++k) {
    Clip* ic = icon(k);
    if (!ic) continue;
    ic->setButtonMode(false);
    ic->off(PointerKind::Press, kIconPress);
  }
  a.stage().off(PointerKind::Release, kDropRelease);
}

}  // namespace bg
