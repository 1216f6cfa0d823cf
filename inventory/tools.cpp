/*
 * Brings a reusable tool back to the strip after a use, or removes it once its last use is spent.
 * Clips that answer a use call a per-tool return, which finds its table row and lets the use flags
 * decide. A handed-back tool goes through the take animation, whose end normally switches input on
 * again. The lens has no row and relies on one flag instead.
 */
#include "inventory/tools.h"

#include <algorithm>

#include "state/game_data.h"
#include "state/game_root.h"
#include "state/my_var.h"

namespace bg {

namespace {

using V = MyVar;

// Rows with fewer than five guards end in null pointers, so a loop over `returned` must check each
// one.
const ReturningTool kReturningTools[] = {
    {item::kHammer,
     &V::HammerHitArr,
     &InventoryStrip::HammerTakeFun,
     {&V::hammer1_hitted, &V::hammer2_hitted, &V::hammer3_hitted, &V::hammer4_hitted, &V::hammer5_hitted}},
    {item::kScissors,
     &V::ScissorsHitArr,
     &InventoryStrip::ScissorsTakeFun,
     {&V::scissors1_hitted, &V::scissors2_hitted}},
    {item::kKettle2,
     &V::KettleHitArr,
     &InventoryStrip::KettleTakeFun,
     {&V::kettle1_hitted, &V::kettle2_hitted, &V::kettle3_hitted, &V::kettle4_hitted}},
    {item::kFork, &V::ForkHitArr, &InventoryStrip::ForkTakeFun, {&V::fork1_hitted, &V::fork2_hitted, &V::fork3_hitted}},
};

}  // namespace

const ReturningTool* returningTool(int item) {
  for (const ReturningTool& t : kReturningTools)
    if (t.item == item) return &t;
  return nullptr;
}

// A take of a used tool follows the returning-tool flight of the take animation (0.3 s into slot 0). A
// tool already in the strip (a damaged record) is not put in twice.
void InventoryStrip::handBack(int item) {
  if (std::find(array.begin(), array.end(), item) != array.end()) return;
  // subtakeInv moves the icon but does not show it.
  if (Clip* ic = icon(item)) ic->setVisible(true);
  subtakeInv(item);
}

void InventoryStrip::toolReturn(const ReturningTool& t) {
  // Tested first, because anySet also holds when every use is spent: the fork returns after beds
  // one and two, and goes for good after the third.
  if (allSet(*t.uses)) {
    coomonboo = false;
    // No flight starts here, so funloop will not switch input on.
    root_.EnabledFunc();
    (this->*t.removeForGood)();
  } else if (anySet(*t.uses)) {
    handBack(t.item);
  }
}

// The caller sets its strike's guard first, or the fourth strike would miss the clue.
void InventoryStrip::HammerFun() {
  toolReturn(*returningTool(item::kHammer));
  // The four strikes in close-up mv26 give the size clue; the fifth, in mv17, plays no part in it.
  if (MyVar::hammer1_hitted && MyVar::hammer2_hitted && MyVar::hammer3_hitted && MyVar::hammer4_hitted)
    MyVar::SizeClue = true;
}

void InventoryStrip::ScissorsFun() { toolReturn(*returningTool(item::kScissors)); }

void InventoryStrip::KettleFun() { toolReturn(*returningTool(item::kKettle2)); }

void InventoryStrip::ForkFun() { toolReturn(*returningTool(item::kFork)); }

// The flag stays set here because takeReturnsTool needs it to pick the short flight, then clears
// it.
void InventoryStrip::LensFun() {
  if (MyVar::lens_hitted) handBack(item::kLens);
}

void InventoryStrip::lensReturnOnEntry() {
  if (MyVar::lensNum == MyVar::kTaken && MyVar::lens_hitted && !MyVar::AppleDone) LensFun();
}

void InventoryStrip::HammerTakeFun() { removeForGood(item::kHammer); }
void InventoryStrip::ScissorsTakeFun() { removeForGood(item::kScissors); }
void InventoryStrip::KettleTakeFun() { removeForGood(item::kKettle2); }
void InventoryStrip::ForkTakeFun() { removeForGood(item::kFork); }
void InventoryStrip::Book1TakeFun() { removeForGood(item::kBook); }
void InventoryStrip::Apple1TakeFun() { removeForGood(item::kApple); }
void InventoryStrip::LensTakeFun() { removeForGood(item::kLens); }
void InventoryStrip::Bowl3TakeFun() { removeForGood(item::kBowl3); }
void InventoryStrip::IconboxTakeFun() { removeForGood(item::kIconBox); }

}  // namespace bg
