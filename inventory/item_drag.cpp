// Dragging an item from the strip and dropping it: the press on an icon starts the drag (or opens the
// examine panel), the release is judged by the drop rules; a hit consumes the item and starts its
// reaction, a miss glides the picture back to where it was picked up.
#include <cmath>

#include "inventory/counted_items.h"
#include "inventory/drop_rules.h"
#include "inventory/inventory_strip.h"
#include "platform/clip/stage.h"
#include "scenes/scene_navigation.h"
#include "state/game_data.h"
#include "state/game_root.h"
#include "state/instance_names.h"
#include "state/my_var.h"

namespace bg {

namespace {

constexpr int kIconNormal = 1, kIconCarried = 2;
constexpr const char* kFarmLockPlays = "a3";      // the Farm lock's label once both pieces are fitted
constexpr const char* kFarmLockCloseUp = "mv32";  // the close-up that holds the Farm lock
constexpr int kPiece1 = 1, kPiece2 = 2;           // PieceHitArr elements of the two pieces

// The item id of an icon from its name: the digits after "md"; 0 when the name is not an icon's.
int iconItem(const Clip& icon) { return nameNumber(icon.name(), kIconPrefix, item::kCount); }

}  // namespace

void InventoryStrip::pannalscontentclicks(const PointerEvent& e) {
  root_.playSound("Button");
  if (coomonboo) return;
  Clip* ic = e.currentTarget;
  Clip* called = calledClip();
  int id = ic ? iconItem(*ic) : 0;
  if (!id || !called) return;
  coomonboo = true;
  ans = id;
  anothermov = ic->ref();
  dummymovieclip = called->ref();
  calledId = id;
  called->gotoAndStop(id);
  valx = int(std::lround(e.pos.x));
  valy = int(std::lround(e.pos.y));
  if (openExaminePanel(id, *ic)) return;

  unitCarried_ = false;
  if (const CountedItem* c = countedItem(id)) {
    if (*c->count >= 1) {
      countFun1(*c);
      unitCarried_ = true;
      ic->gotoAndStop(*c->count <= 0 ? kIconCarried : kIconNormal);
    }
  } else {
    ic->gotoAndStop(kIconCarried);
  }
  Stage& st = root_.view().stage();
  st.setPointerVisible(false);
  called->setAlpha(1);
  st.startDrag(*called);
  st.on(PointerKind::Release, kDropRelease, [this](const PointerEvent& ev) { hitfunscheck(ev); });
}

void InventoryStrip::hitfunscheck(const PointerEvent&) {
  if (abcdefgh) return;
  if (const DropRule* rule = findDropRule(dropScene(), calledId)) {
    fireDropRule(*rule);
    return;
  }
  // A counted unit comes back to its count only if the press took one off.
  if (const CountedItem* c = countedItem(calledId); c && unitCarried_ && *c->count >= 0) countFun2(*c);
  unitCarried_ = false;
  allhidefun();
  abcdefgh = true;
  root_.scheduler().after(
      kGuardMs, [this] { boolabcdstru(); }, root_.view().ref());
}

void InventoryStrip::fireDropRule(const DropRule& rule) {
  if (rule.reaction == Reaction::Counted) {
    if (const CountedItem* c = countedItem(rule.item)) placeCountedUnit(rule, *c);
    return;
  }
  Clip* target = ruleClip(dropRuleBase(rule, dropScene()), rule.clip);
  for (const StoreEntry& w : rule.sets) w.apply();
  coomonremo();
  abcdefgh = true;
  if (target) {
    switch (rule.reaction) {
      case Reaction::PlayFrom: target->gotoAndPlay(rule.label); break;
      case Reaction::StopAt: target->gotoAndStop(rule.label); break;
      case Reaction::Show: target->setVisible(true); break;
      case Reaction::Counted: break;
    }
  }
  Scheduler& sched = root_.scheduler();
  sched.after(
      kGuardMs, [this] { boolabcdstru(); }, root_.view().ref());
  if (rule.pieceCheck)
    sched.after(
        kGuardMs, [this] { Piece_Fun(); }, root_.view().ref());
}

void InventoryStrip::endDrag() {
  Stage& st = root_.view().stage();
  st.setPointerVisible(true);
  st.stopDrag();
  st.off(PointerKind::Release, kDropRelease);
}

void InventoryStrip::coomonremo() {
  root_.playSound("Button");
  endDrag();
  if (Clip* called = calledClip()) called->setX(kParkAfterDropX);
  Clip* ic = anothermov.get();
  if (ic) ic->gotoAndStop(kIconNormal);
  coomonboo = false;
  unitCarried_ = false;
  removeFromArray(calledId);
  if (ic) ic->setX(kUsedIconX);
}

void InventoryStrip::allhidefun() {
  root_.DisabledFunc();
  endDrag();
  Clip* called = calledClip();
  if (called)
    root_.scheduler().tween(*called, {.x = double(valx), .y = double(valy)}, kFlyBackMs, Ease::SineIn,
                            [this] { showobjects(); });
  coomonboo = false;
  if (!called) showobjects();
}

void InventoryStrip::showobjects() {
  root_.EnabledFunc();
  if (Clip* ic = anothermov.get()) ic->gotoAndStop(kIconNormal);
  if (Clip* called = calledClip()) called->setX(kParkAfterDropX);
  for (int k = 1; k <= item::kCount; ++k)
    if (Clip* i = icon(k)) i->setVisible(true);
}

void InventoryStrip::boolabcdstru() { abcdefgh = false; }

void InventoryStrip::resetDragState() {
  root_.scheduler().cancel(flight_);
  root_.scheduler().cancel(pulse_);
  pulsing_ = nullptr;
  coomonboo = false;
  abcdefgh = false;
  anothermov = {};
  dummymovieclip = {};
  calledId = 0;
  valx = valy = 0;
  unitCarried_ = false;
}

void InventoryStrip::Piece_Fun() {
  if (!isFlagSet(MyVar::PieceHitArr, kPiece1) || !isFlagSet(MyVar::PieceHitArr, kPiece2)) return;
  MyVar::Pieces_hitted = true;
  // Input is not blocked during the wait after the drop: the player may have closed the farm lock's
  // close-up, or opened another one, in between. The view plays only if it is still the one shown; the
  // next opening goes on from the fitted pieces.
  Clip* mv = scenes_.MClip();
  if (!mv || mv->name() != kFarmLockCloseUp || mv->currentFrame() != closeup::kZoomedState) return;
  if (Clip* view = mv->child("box1")) view->gotoAndPlay(kFarmLockPlays);
}

}  // namespace bg
