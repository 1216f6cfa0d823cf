/*
 * Keeps the constant rows that drive the locks, and the two lookups over them. findLock hands out
 * a pointer into the table, which registerLockClasses binds into the factories of views and
 * close-ups, so a row has to outlive the clips built from it; static storage gives that. The rows
 * hold pointers to the progress flags in MyVar, not their values, so the table stays constant
 * while cluesFound reads each flag as it is at the moment of a click. Two rows also carry a
 * function that LockView::success calls with the game root.
 */
#include "puzzles/lock_table.h"

#include <cstring>

#include "state/game_data.h"
#include "state/game_root.h"
#include "state/my_var.h"

namespace bg {

namespace {

using M = StoreEntry;
using V = MyVar;

// What solving the Apple and Level locks also does: the examined items that gave their clues leave the strip.
void appleSolved(GameRoot& root) {
  // Reached from LockView::success through the row's alsoOnSolve, after AppleDone is set and only
  // when there is a root. The Apple row has no retireOnSolve entries, so no FrmArr entry is set at
  // that point.
  root.removeForGood(item::kApple);
  root.removeForGood(item::kLens);
}

// The reference parameter is why success() tests the root before the call: with no root this step
// is skipped, while LevelDone is still set.
void levelSolved(GameRoot& root) { root.removeForGood(item::kBowl3); }

// Asset classes stand for the views Symbol2_39 (Wood), Symbol44_328 (Color), Symbol47_333 (Arrow),
// Symbol4_46 (Leaf), Symbol56_363 (Farm), Symbol71_419 (Symbol), Symbol74_442 (Icon), Symbol76_436 (Apple)
// and Symbol9_68 (Level).
const LockDef kLocks[] = {
    {.name = "Wood",
     .viewClass = "View3",
     .closeUp = 3,
     .kind = LockKind::Sequence,
     .inputs = 3,
     .code = {1, 1, 1, 2, 3, 3},
     .codeLength = 6,
     .clues = {&V::WoodClue},
     .done = &V::WoodDone,
     .retireOnSolve = {17},
     .inputLabel = "a1",  // its first state is its input state
     .openLabel = "a2",
     .blockAt = 2,
     .rewardLabel = "a3",
     .reward =
         {.child = "key1", .item = item::kKey1, .taken = M::flag(V::KeyTakeArr, 1), .also = M::flag(V::FrmArr, 3)}},
    {.name = "Color",
     .viewClass = "View25",
     .closeUp = 25,
     .kind = LockKind::Wheel,
     .inputs = 4,
     .code = {4, 5, 6, 2},
     .codeLength = 4,
     .clues = {&V::ColorClue},
     .done = &V::ColorDone,
     .retireOnSolve = {6},
     .lid = true,
     .inputLabel = "a2",
     .openLabel = "a3",
     .blockAt = 3,
     .unblockAt = 18,
     .rewardLabel = "a4",
     .reward = {.child = "piece1",
                .item = item::kPiece1,
                .taken = M::flag(V::PieceTakeArr, 1),
                .also = M::flag(V::FrmArr, 25)}},
    {.name = "Arrow",
     .viewClass = "View27",
     .closeUp = 27,
     .kind = LockKind::Wheel,
     .inputs = 4,
     .code = {2, 4, 2, 4},
     .codeLength = 4,
     .clues = {&V::ArrowClue},
     .done = &V::ArrowDone,
     .retireOnSolve = {16},
     .lid = true,
     .inputLabel = "a2",
     .openLabel = "a3",
     .blockAt = 3,
     .unblockAt = 12,
     .rewardLabel = "a4",
     .reward = {.child = "sword",
                .item = item::kSword,
                .taken = M::num(V::swordNum),
                .also = M::flag(V::FrmArr, 27),
                .stopAt = "a5"}},
    {.name = "Leaf",
     .viewClass = "View4",
     .closeUp = 4,
     .kind = LockKind::Wheel,
     .inputs = 3,
     .code = {8, 5, 4},
     .codeLength = 3,
     .clues = {&V::LeafClue1, &V::LeafClue2, &V::LeafClue3},
     .done = &V::LeafDone,
     .retireOnSolve = {20, 21, 22},
     .lid = true,
     .inputLabel = "a2",
     .openLabel = "a3",
     .blockAt = 3,
     .unblockAt = 12,
     .rewardLabel = "a4",  // the key under four leaves
     .reward =
         {.child = "key2", .item = item::kKey2, .taken = M::flag(V::KeyTakeArr, 2), .also = M::flag(V::FrmArr, 4)}},
    {.name = "Farm",
     .viewClass = "View32",
     .closeUp = 32,
     .kind = LockKind::Sequence,
     .inputs = 4,
     .code = {1, 2, 3, 4},
     .codeLength = 4,
     .done = &V::FarmDone,
     .inputLabel = "a4",  // behind its door and the slot for two pieces
     .openLabel = "a5",
     .blockAt = 27,
     .rewardLabel = "a6",
     .reward = {.child = "knife",
                .item = item::kKnife,
                .taken = M::num(V::knifeNum),
                .also = M::flag(V::FrmArr, 32),
                .stopAt = "a7"}},
    {.name = "Symbol",
     .viewClass = "View38",
     .closeUp = 38,
     .kind = LockKind::Wheel,
     .inputs = 4,
     .code = {4, 2, 3, 5},
     .codeLength = 4,
     .clues = {&V::SymbolClue},
     .done = &V::SymbolDone,
     .retireOnSolve = {29},
     .lid = true,
     .inputLabel = "a2",
     .openLabel = "a3",
     .blockAt = 3,
     .unblockAt = 11,
     .rewardLabel = "a4",
     .reward = {.child = "thermometre",
                .item = item::kThermometre,
                .taken = M::num(V::thermometreNum),
                .also = M::flag(V::FrmArr, 38)}},
    {.name = "Icon",
     .viewClass = "View39",
     .closeUp = 39,
     .kind = LockKind::Sequence,
     .inputs = 5,
     .code = {1, 2, 3, 4, 5},
     .codeLength = 5,
     .clues = {&V::IconClue},
     .done = &V::IconDone,
     .retireOnSolve = {30},
     .lid = true,
     .inputLabel = "a2",
     .openLabel = "a2",  // the state it stands at: the animation starts with state 3
     .blockAt = 3,
     .rewardLabel = "a4",
     .reward = {.child = "lock1",
                .item = item::kLock,
                .taken = M::num(V::lock1Num),
                .also = M::flag(V::FrmArr, 39),
                .stopAt = "a5"}},
    {.name = "Apple",
     .viewClass = "View35",
     .closeUp = 35,
     .kind = LockKind::Wheel,
     .inputs = 4,
     .code = {5, 4, 2, 3},
     .codeLength = 4,
     .clues = {&V::AppleClue},
     .done = &V::AppleDone,
     .alsoOnSolve = appleSolved,
     .lid = true,
     .inputLabel = "a2",
     .openLabel = "a3",
     .blockAt = 3,
     .unblockAt = 25,
     .rewardLabel = "a4",
     .seedBoxes = true},
    {.name = "Level",
     .viewClass = "View2",
     .closeUp = 2,
     .kind = LockKind::Wheel,
     .inputs = 2,
     .code = {4, 10},
     .codeLength = 2,
     .clues = {&V::LevelClue},
     .done = &V::LevelDone,
     .alsoOnSolve = levelSolved,
     .lid = true,
     .inputLabel = "a2",
     .openLabel = "a3",
     .blockAt = 3,
     .unblockAt = 22,
     .rewardLabel = "a4",
     .reward = {.child = "trowel2",
                .item = item::kTrowel2,
                .taken = M::flag(V::TrowelTakeArr, 2),
                .also = M::flag(V::FrmArr, 2)}},
};

}  // namespace

// Compares the text of the names, so case counts, and gives the first row that matches.
// registerLockClasses dereferences the result at once, so a name in kPlainLocks or kPictures must
// be spelled exactly as in its row; rename both together.
const LockDef* findLock(const char* name) {
  // The loop variable has to be a reference: the address returned must be that of the table row,
  // and a copy would be gone after the loop.
  for (const LockDef& l : kLocks)
    if (std::strcmp(l.name, name) == 0) return &l;
  return nullptr;
}

// Both success tests call this as the last operand of their conditions, after the code itself has
// matched. A right code entered before its clue is found is therefore refused like a wrong one.
bool cluesFound(const LockDef& lock) {
  // Slots a row does not fill are nullptr and are skipped. Leaf fills all three, so two clues
  // found and LeafClue3 still false gives false; Wood fills one, and its other two slots have no
  // say.
  for (const bool* clue : lock.clues)
    if (clue && !*clue) return false;
  // The Farm row lists no clues, so control gets here with nothing tested.
  return true;
}

}  // namespace bg
