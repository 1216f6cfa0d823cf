#include "inventory/held_items.h"

#include "inventory/counted_items.h"
#include "inventory/tools.h"
#include "state/game_data.h"
#include "state/my_var.h"
#include "state/store_entry.h"

namespace bg {

namespace {

using E = StoreEntry;
using V = MyVar;

// An item taken once and used up by one mark; `out` marks it away from the strip without being gone.
struct ItemMarks {
  int item;
  StoreEntry taken;
  StoreEntry gone;
  StoreEntry out{};
};

// Every item but the counted ones, the seed boxes and the returning tools' uses (all read below).
const ItemMarks kMarks[] = {
    {item::kTrowel1, E::flag(V::TrowelTakeArr, 1), E::flag(V::TrowelHitArr, 1)},
    {item::kHammer, E::num(V::hammerNum), {}},
    {item::kAxe1, E::flag(V::AxeTakeArr, 1), E::flag(V::AxeHitArr, 1)},
    {item::kKey1, E::flag(V::KeyTakeArr, 1), E::flag(V::KeyHitArr, 1)},
    // The lens is out on the apple while `lens_hitted` and comes back; it goes with the solved Apple lock.
    {item::kLens, E::num(V::lensNum), E::on(V::AppleDone), E::on(V::lens_hitted)},
    {item::kCup, E::num(V::cupNum), E::on(V::cup_hitted)},
    {item::kBook, E::num(V::book1Num), E::on(V::BookDone)},
    {item::kCarrotSeed, E::num(V::carrotseedNum), E::on(V::carrotseed_hitted)},
    {item::kKettle1, E::flag(V::KettleTakeArr, 1), E::on(V::kettle_hitted)},
    {item::kKettle2, E::flag(V::KettleTakeArr, 2), {}},
    {item::kApple, E::num(V::apple1Num), E::on(V::AppleDone)},
    {item::kSword, E::num(V::swordNum), E::on(V::sword_hitted)},
    {item::kBowl1, E::flag(V::BowlTakeArr, 1), E::flag(V::BowlHitArr, 1)},
    {item::kBowl2, E::flag(V::BowlTakeArr, 2), E::flag(V::BowlHitArr, 2)},
    {item::kDrill, E::num(V::driller1Num), E::on(V::driller1_hitted)},
    {item::kMagnet, E::num(V::magnetNum), E::on(V::magnet_hitted)},
    {item::kFork, E::num(V::fork1Num), {}},
    {item::kRiceStraw, E::num(V::ricestrawNum), E::on(V::ricestraw_hitted)},
    {item::kMilkcan1, E::flag(V::MilkcanTakeArr, 1), E::flag(V::MilkcanHitArr, 1)},
    {item::kAxe2, E::flag(V::AxeTakeArr, 2), E::flag(V::AxeHitArr, 2)},
    {item::kBowl3, E::flag(V::BowlTakeArr, 3), E::on(V::LevelDone)},
    {item::kSteelHammer, E::num(V::steelhammerNum), E::on(V::steelhammer_hitted)},
    {item::kThermometre, E::num(V::thermometreNum), E::on(V::thermometre_hitted)},
    {item::kMilkcan2, E::flag(V::MilkcanTakeArr, 2), E::flag(V::MilkcanHitArr, 2)},
    {item::kTrowel2, E::flag(V::TrowelTakeArr, 2), E::flag(V::TrowelHitArr, 2)},
    {item::kScissors, E::num(V::scissorsNum), {}},
    {item::kBone, E::num(V::bone1Num), E::on(V::bone1_hitted)},
    {item::kRod, E::num(V::rodNum), E::on(V::rod_hitted)},
    // The icon box goes once the icon is taken out of it.
    {item::kIconBox, E::num(V::iconboxNum), E::num(V::icon1Num)},
    {item::kIcon, E::num(V::icon1Num), E::on(V::icon1_hitted)},
    {item::kLock, E::num(V::lock1Num), E::on(V::lock1_hitted)},
    {item::kPiece1, E::flag(V::PieceTakeArr, 1), E::flag(V::PieceHitArr, 1)},
    {item::kPiece2, E::flag(V::PieceTakeArr, 2), E::flag(V::PieceHitArr, 2)},
    {item::kKnife, E::num(V::knifeNum), E::on(V::knife_hitted)},
    {item::kKey2, E::flag(V::KeyTakeArr, 2), E::flag(V::KeyHitArr, 2)},
};

// A tool is gone after its last use, and out while a use waits for its return (its guard still false).
bool toolHeld(const ReturningTool& t) {
  if (allSet(*t.uses)) return false;
  for (int k = kFirstFlag; k < static_cast<int>(t.uses->size()); ++k)
    if (isFlagSet(*t.uses, k) && !*t.returned[static_cast<std::size_t>(k - kFirstFlag)]) return false;
  return true;
}

// Seed box `id` is taken when the pickup k that gave it (SeedboxArr element k) is, and used by its own drop.
bool seedboxHeld(int id) {
  bool taken = false;
  for (int k = kFirstFlag; k < static_cast<int>(V::SeedboxArr.size()); ++k)
    taken = taken || (V::SeedboxArr[static_cast<std::size_t>(k)] == id && isFlagSet(V::SeedboxTakeArr, k));
  return taken && !isFlagSet(V::SeedboxHitArr, id - item::kSeedbox1 + kFirstFlag);
}

}  // namespace

bool heldByStore(int id) {
  if (const CountedItem* c = countedItem(id)) return *c->count > 0;
  if (id >= item::kSeedbox1 && id <= item::kSeedbox3) return seedboxHeld(id);
  for (const ItemMarks& m : kMarks) {
    if (m.item != id) continue;
    if (!m.taken.isSet() || m.gone.isSet() || m.out.isSet()) return false;
    const ReturningTool* tool = returningTool(id);
    return !tool || toolHeld(*tool);
  }
  return false;
}

}  // namespace bg
