/*
 * Decides what a dropped item does. A fixed table lists the uses, and findDropRule walks it from
 * the top to the first row whose conditions all hold. dropRuleHolds picks the clip a row starts
 * from, then tests the place, the store, the labels and last the overlap of the carried icon with
 * the target. Matching only reads; a row's writes and reaction are data for the code that fires
 * it. Steps that build on each other are chained through the store and the labels: row 13 sets
 * BowlHitArr 1 and stops box1 at a2, which is what row 15 asks for.
 */
#include "inventory/drop_rules.h"

#include <string_view>

#include "platform/clip/clip.h"
#include "state/game_data.h"
#include "state/instance_names.h"
#include "state/my_var.h"

namespace bg {

namespace {

// Both values must be nonzero: panelRule() tells a panel row from a scene row by panelState != 0,
// so a zero here would turn rows 21-23, 41 and 42 into scene rules.
constexpr int kApplePanel = panel::kApple, kBowlPanel = panel::kBowl;

// Guards a row against firing twice. Row 1 needs TrowelHitArr 1 to be false and lists the same
// element in its sets, so once those writes are applied the row no longer holds.
constexpr StoreEntry isFalse(FlagArray& f, int k) { return StoreEntry::flag(f, k, false); }
// Builds the same entry as setTrue. What it means depends on where it stands: in needs it is a
// condition, in sets it is a write.
constexpr StoreEntry isTrue(FlagArray& f, int k) { return StoreEntry::flag(f, k); }
// Asks for either value. With false it keeps a use from repeating; with true it demands an earlier
// step, as in row 17, where the magnet needs driller1_hitted true and magnet_hitted false.
constexpr StoreEntry is(bool& b, bool v) { return StoreEntry::on(b, v); }
// For the sets of a row. It should name the element that the row's isFalse tests, or the row could
// match again after it has fired.
constexpr StoreEntry setTrue(FlagArray& f, int k) { return StoreEntry::flag(f, k); }
// Mostly marks a use as done, but rows 10 and 11 also use it to clear downPressed along with the
// key's own flag.
constexpr StoreEntry setBool(bool& b, bool v) { return StoreEntry::on(b, v); }
// Used by rows 10 and 11 to put TopCount back to 0. Those rows hold four writes each, which fills
// the sets array; a fifth would need a larger array in DropRule.
constexpr StoreEntry setInt(int& n, int v) { return StoreEntry::num(n, v); }
// The path counts from the close-up or the panel, not from the root, so "box1" means a different
// clip in row 1 than in row 21.
constexpr LabelTest at(const char* path, const char* label) { return {path, label, true}; }
// Lets rows 32-34 refuse a unit while another feeding box is at a2. Row 32 wants eggbox and box1
// at a1, with grapesbox and carrotbox anywhere but a2, and so uses all four label entries.
constexpr LabelTest notAt(const char* path, const char* label) { return {path, label, false}; }

using M = MyVar;
using R = Reaction;

// Rules 1-2, 7-9, 12-20, 24-31, 35-40 and 43-48 hit `box1.mchit1` of the close-up; 3-6 the hammer pegs'
// own targets; 10 and 11 the door close-up's own `mchit1`; 32-34 the feeding box's; the panel rules the
// panel's inner view's. The hammer rules stand in peg order, so the lowest free peg takes the hammer.
// clang-format off
const DropRule kRules[] = {
    {.row = 1, .item = 1, .screen = kF1, .closeUp = 9, .labels = {at("box1", "a1")},
     .needs = {isFalse(M::TrowelHitArr, 1)}, .sets = {setTrue(M::TrowelHitArr, 1)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 2, .item = 26, .screen = kF5, .closeUp = 36, .labels = {at("box1", "a7")},
     .needs = {isFalse(M::TrowelHitArr, 2)}, .sets = {setTrue(M::TrowelHitArr, 2)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a8"},
    {.row = 3, .item = 2, .screen = kF3, .closeUp = 26, .labels = {at("hammer1", "a1")},
     .needs = {isFalse(M::HammerHitArr, 1)}, .sets = {setTrue(M::HammerHitArr, 1)}, .hit = "hammer1.mchit1",
     .reaction = R::PlayFrom, .clip = "hammer1", .label = "a2"},
    {.row = 4, .item = 2, .screen = kF3, .closeUp = 26, .labels = {at("hammer2", "a1")},
     .needs = {isFalse(M::HammerHitArr, 2)}, .sets = {setTrue(M::HammerHitArr, 2)}, .hit = "hammer2.mchit1",
     .reaction = R::PlayFrom, .clip = "hammer2", .label = "a2"},
    {.row = 5, .item = 2, .screen = kF3, .closeUp = 26, .labels = {at("hammer3", "a1")},
     .needs = {isFalse(M::HammerHitArr, 3)}, .sets = {setTrue(M::HammerHitArr, 3)}, .hit = "hammer3.mchit1",
     .reaction = R::PlayFrom, .clip = "hammer3", .label = "a2"},
    {.row = 6, .item = 2, .screen = kF3, .closeUp = 26, .labels = {at("hammer4", "a1")},
     .needs = {isFalse(M::HammerHitArr, 4)}, .sets = {setTrue(M::HammerHitArr, 4)}, .hit = "hammer4.mchit1",
     .reaction = R::PlayFrom, .clip = "hammer4", .label = "a2"},
    {.row = 7, .item = 2, .screen = kF2, .closeUp = 17, .labels = {at("box1", "a1")},
     .needs = {isFalse(M::HammerHitArr, 5)}, .sets = {setTrue(M::HammerHitArr, 5)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 8, .item = 3, .screen = kF2, .closeUp = 17, .labels = {at("box1", "a4")},
     .needs = {isFalse(M::AxeHitArr, 1)}, .sets = {setTrue(M::AxeHitArr, 1)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a5"},
    {.row = 9, .item = 21, .screen = kF5, .closeUp = 36, .labels = {at("box1", "a1")},
     .needs = {isFalse(M::AxeHitArr, 2)}, .sets = {setTrue(M::AxeHitArr, 2)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 10, .item = 4, .screen = kF3, .closeUp = 24, .needs = {isFalse(M::KeyHitArr, 1)},
     .sets = {setTrue(M::KeyHitArr, 1), setTrue(M::FrmArr, 24), setBool(M::downPressed, false),
              setInt(M::TopCount, 0)},
     .hit = "mchit1", .reaction = R::PlayFrom, .clip = "", .label = "a3"},
    {.row = 11, .item = 42, .screen = kF5, .closeUp = 37, .needs = {isFalse(M::KeyHitArr, 2)},
     .sets = {setTrue(M::KeyHitArr, 2), setTrue(M::FrmArr, 37), setBool(M::downPressed, false),
              setInt(M::TopCount, 0)},
     .hit = "mchit1", .reaction = R::PlayFrom, .clip = "", .label = "a3"},
    {.row = 12, .item = 9, .screen = kF2, .closeUp = 14, .labels = {at("box1", "a1")},
     .needs = {is(M::kettle_hitted, false)}, .sets = {setBool(M::kettle_hitted, true)}, .hit = "box1.mchit1",
     .reaction = R::StopAt, .clip = "box1", .label = "a2"},
    {.row = 13, .item = 13, .screen = kMain, .closeUp = 1, .labels = {at("box1", "a1")},
     .needs = {isFalse(M::BowlHitArr, 1)}, .sets = {setTrue(M::BowlHitArr, 1)}, .hit = "box1.mchit1",
     .reaction = R::StopAt, .clip = "box1", .label = "a2"},
    {.row = 14, .item = 14, .screen = kF1, .closeUp = 8, .labels = {at("box1", "a1")},
     .needs = {isFalse(M::BowlHitArr, 2)}, .sets = {setTrue(M::BowlHitArr, 2)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 15, .item = 12, .screen = kMain, .closeUp = 1, .labels = {at("box1", "a2")},
     .needs = {isTrue(M::BowlHitArr, 1), is(M::sword_hitted, false)}, .sets = {setBool(M::sword_hitted, true)},
     .hit = "box1.mchit1", .reaction = R::PlayFrom, .clip = "box1", .label = "a3"},
    {.row = 16, .item = 16, .screen = kF5, .closeUp = 34, .labels = {at("box1", "a1")},
     .needs = {is(M::driller1_hitted, false)}, .sets = {setBool(M::driller1_hitted, true)},
     .hit = "box1.mchit1", .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 17, .item = 17, .screen = kF5, .closeUp = 34, .labels = {at("box1", "a3")},
     .needs = {is(M::driller1_hitted, true), is(M::magnet_hitted, false)},
     .sets = {setBool(M::magnet_hitted, true)}, .hit = "box1.mchit1", .reaction = R::PlayFrom, .clip = "box1",
     .label = "a4"},
    {.row = 18, .item = 23, .screen = kF4, .closeUp = 29, .labels = {at("box1", "a1")},
     .needs = {is(M::steelhammer_hitted, false)}, .sets = {setBool(M::steelhammer_hitted, true)},
     .hit = "box1.mchit1", .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 19, .item = 19, .screen = kF1, .closeUp = 10, .labels = {at("box1", "a1")},
     .needs = {is(M::ricestraw_hitted, false)}, .sets = {setBool(M::ricestraw_hitted, true)},
     .hit = "box1.mchit1", .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 20, .item = 20, .screen = kF1, .closeUp = 10, .labels = {at("box1", "a3")},
     .needs = {is(M::ricestraw_hitted, true), isFalse(M::MilkcanHitArr, 1)},
     .sets = {setTrue(M::MilkcanHitArr, 1)}, .hit = "box1.mchit1", .reaction = R::StopAt, .clip = "box1",
     .label = "a4"},
    {.row = 21, .item = 25, .panelState = kBowlPanel, .labels = {at("box1", "a1")},
     .needs = {isFalse(M::MilkcanHitArr, 2)}, .sets = {setTrue(M::MilkcanHitArr, 2)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 22, .item = 6, .panelState = kBowlPanel, .labels = {at("box1", "a3")},
     .needs = {is(M::cup_hitted, false)}, .sets = {setBool(M::cup_hitted, true)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a4"},
    {.row = 23, .item = 24, .panelState = kBowlPanel, .labels = {at("box1", "a5")},
     .needs = {is(M::thermometre_hitted, false)}, .sets = {setBool(M::thermometre_hitted, true)},
     .hit = "box1.mchit1", .reaction = R::PlayFrom, .clip = "box1", .label = "a6"},
    {.row = 24, .item = 27, .screen = kF2, .closeUp = 18, .labels = {at("box1", "a1")},
     .needs = {isFalse(M::ScissorsHitArr, 1)}, .sets = {setTrue(M::ScissorsHitArr, 1)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 25, .item = 27, .screen = kF2, .closeUp = 19, .labels = {at("box1", "a1")},
     .needs = {isFalse(M::ScissorsHitArr, 2)}, .sets = {setTrue(M::ScissorsHitArr, 2)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 26, .item = 28, .screen = kF1, .closeUp = 12, .labels = {at("box1", "a1")},
     .needs = {is(M::Flowers_hitted, false)}, .hit = "box1.mchit1", .reaction = R::Counted, .clip = "box1"},
    {.row = 27, .item = 8, .screen = kF5, .closeUp = 36, .labels = {at("box1", "a3")},
     .needs = {is(M::carrotseed_hitted, false)}, .sets = {setBool(M::carrotseed_hitted, true)},
     .hit = "box1.mchit1", .reaction = R::PlayFrom, .clip = "box1", .label = "a4"},
    {.row = 28, .item = 10, .screen = kF5, .closeUp = 36, .labels = {at("box1", "a5")},
     .needs = {isFalse(M::KettleHitArr, 1)}, .sets = {setTrue(M::KettleHitArr, 1)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a6"},
    {.row = 29, .item = 10, .screen = kF2, .closeUp = 20, .labels = {at("box1", "a5")},
     .needs = {isFalse(M::KettleHitArr, 2)}, .sets = {setTrue(M::KettleHitArr, 2)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a6"},
    {.row = 30, .item = 10, .screen = kF2, .closeUp = 21, .labels = {at("box1", "a5")},
     .needs = {isFalse(M::KettleHitArr, 3)}, .sets = {setTrue(M::KettleHitArr, 3)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a6"},
    {.row = 31, .item = 10, .screen = kF2, .closeUp = 22, .labels = {at("box1", "a5")},
     .needs = {isFalse(M::KettleHitArr, 4)}, .sets = {setTrue(M::KettleHitArr, 4)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a6"},
    {.row = 32, .item = 15, .screen = kMain, .closeUp = 5,
     .labels = {at("box1.eggbox", "a1"), at("box1", "a1"), notAt("box1.grapesbox", "a2"),
                notAt("box1.carrotbox", "a2")},
     .needs = {is(M::Eggs_hitted, false)}, .hit = "box1.eggbox.mchit1", .reaction = R::Counted,
     .clip = "box1.eggbox"},
    {.row = 33, .item = 30, .screen = kMain, .closeUp = 5,
     .labels = {at("box1.grapesbox", "a1"), at("box1", "a1"), notAt("box1.eggbox", "a2"),
                notAt("box1.carrotbox", "a2")},
     .needs = {is(M::Grapes_hitted, false)}, .hit = "box1.grapesbox.mchit1", .reaction = R::Counted,
     .clip = "box1.grapesbox"},
    {.row = 34, .item = 31, .screen = kMain, .closeUp = 5,
     .labels = {at("box1.carrotbox", "a1"), at("box1", "a1"), notAt("box1.eggbox", "a2"),
                notAt("box1.grapesbox", "a2")},
     .needs = {is(M::Carrots_hitted, false)}, .hit = "box1.carrotbox.mchit1", .reaction = R::Counted,
     .clip = "box1.carrotbox"},
    {.row = 35, .item = 32, .screen = kF1, .closeUp = 7, .labels = {at("box1", "a1")},
     .needs = {is(M::rod_hitted, false)}, .sets = {setBool(M::rod_hitted, true)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 36, .item = 29, .screen = kF1, .closeUp = 7, .labels = {at("box1", "a3")},
     .needs = {is(M::bone1_hitted, false)}, .sets = {setBool(M::bone1_hitted, true)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a4"},
    {.row = 37, .item = 34, .screen = kF4, .closeUp = 30, .labels = {at("box1", "a2")},
     .needs = {is(M::icon1_hitted, false)}, .sets = {setBool(M::icon1_hitted, true)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a3"},
    {.row = 38, .item = 35, .screen = kF1, .closeUp = 6, .labels = {at("box1", "a1")},
     .needs = {is(M::lock1_hitted, false)}, .sets = {setBool(M::lock1_hitted, true)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 39, .item = 36, .screen = kF4, .closeUp = 32, .labels = {at("box1", "a2")},
     .needs = {isFalse(M::PieceHitArr, 1)}, .sets = {setTrue(M::PieceHitArr, 1)}, .hit = "box1.mchit1",
     .reaction = R::Show, .clip = "box1.piece1", .pieceCheck = true},
    {.row = 40, .item = 37, .screen = kF4, .closeUp = 32, .labels = {at("box1", "a2")},
     .needs = {isFalse(M::PieceHitArr, 2)}, .sets = {setTrue(M::PieceHitArr, 2)}, .hit = "box1.mchit1",
     .reaction = R::Show, .clip = "box1.piece2", .pieceCheck = true},
    {.row = 41, .item = 38, .panelState = kApplePanel, .labels = {at("box1", "a1")},
     .needs = {is(M::knife_hitted, false)}, .sets = {setBool(M::knife_hitted, true)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 42, .item = 5, .panelState = kApplePanel, .labels = {at("box1", "a3")},
     .needs = {is(M::lens_hitted, false)}, .sets = {setBool(M::lens_hitted, true)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a4"},
    {.row = 43, .item = 18, .screen = kF2, .closeUp = 20, .labels = {at("box1", "a1")},
     .needs = {isFalse(M::ForkHitArr, 1)}, .sets = {setTrue(M::ForkHitArr, 1)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 44, .item = 18, .screen = kF2, .closeUp = 21, .labels = {at("box1", "a1")},
     .needs = {isFalse(M::ForkHitArr, 2)}, .sets = {setTrue(M::ForkHitArr, 2)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 45, .item = 18, .screen = kF2, .closeUp = 22, .labels = {at("box1", "a1")},
     .needs = {isFalse(M::ForkHitArr, 3)}, .sets = {setTrue(M::ForkHitArr, 3)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a2"},
    {.row = 46, .item = 39, .screen = kF2, .closeUp = 20, .labels = {at("box1", "a3")},
     .needs = {isFalse(M::SeedboxHitArr, 1)}, .sets = {setTrue(M::SeedboxHitArr, 1)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a4"},
    {.row = 47, .item = 40, .screen = kF2, .closeUp = 21, .labels = {at("box1", "a3")},
     .needs = {isFalse(M::SeedboxHitArr, 2)}, .sets = {setTrue(M::SeedboxHitArr, 2)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a4"},
    {.row = 48, .item = 41, .screen = kF2, .closeUp = 22, .labels = {at("box1", "a3")},
     .needs = {isFalse(M::SeedboxHitArr, 3)}, .sets = {setTrue(M::SeedboxHitArr, 3)}, .hit = "box1.mchit1",
     .reaction = R::PlayFrom, .clip = "box1", .label = "a4"},
};
// clang-format on

// Whether `name` is "mv" followed by the decimal digits of k.
bool namesCloseUp(std::string_view name, int k) { return nameNumber(name, kCloseUpPrefix, closeup::kCount) == k; }

}  // namespace

// A view of the static table, not a copy, so the span and pointers to its rows stay valid while
// the program runs.
std::span<const DropRule> dropRules() { return kRules; }

// Passes a null base through as null, so callers can test just the result. The path itself must
// not be null, since its first character is read; unused paths in a rule are "" for that reason.
Clip* ruleClip(Clip* base, const char* path) {
  if (!base) return nullptr;
  // Rows 10 and 11 have an empty clip path, which makes the door close-up itself the reaction
  // clip, while "box1.eggbox" leads two levels down.
  return *path ? base->find(path) : base;
}

// May return null, when no close-up is open or the panel is missing; dropRuleHolds takes that as a
// failed rule.
Clip* dropRuleBase(const DropRule& rule, const DropScene& scene) {
  // The row decides, not what happens to be on show: scene and panel rows share paths such as
  // "box1.mchit1", so the wrong base could find a clip of the same name in the other view.
  return rule.panelRule() ? scene.panel : scene.closeUp;
}

// The null and place checks come first because the later steps rely on a valid base. The rule's
// sets are not applied here, so asking about a rule has no effect on the store.
bool dropRuleHolds(const DropRule& rule, const DropScene& scene, int item) {
  // One item may have several rows: item 2 passes here for rows 3-7, and the screen, close-up,
  // flag and target then tell them apart.
  if (rule.item != item) return false;
  Clip* base = dropRuleBase(rule, scene);
  // Must come before the frame and name are read below, as both go through this pointer.
  if (!base) return false;
  // Panel rows test neither the screen nor DragClip. openExaminePanel sets DragClip while the
  // panel is open, so testing it for both kinds would refuse drops on the panel.
  if (rule.panelRule()) {
    // The panel's frame is its state: openExaminePanel moves it to the frame of the examined item,
    // so an item meant for the bowl does nothing on the apple.
    if (base->currentFrame() != rule.panelState) return false;
  } else {
    // DragClip is true from openExaminePanel until btncloserfuns, which keeps a drop on the open
    // panel from also working on the close-up behind it.
    if (scene.screen != rule.screen || MyVar::DragClip) return false;
    // Row 1 needs the clip named "mv9", and needs it standing at its zoomed state; the right
    // close-up in any other state takes no drop.
    if (!namesCloseUp(base->name(), rule.closeUp) || base->currentFrame() != closeup::kZoomedState) return false;
  }
  // Rows with a single condition leave the second entry empty, and an empty entry holds, so the
  // loop needs no count.
  for (const StoreEntry& t : rule.needs)
    if (!t.holds()) return false;
  // Labels also make a drop wait for the picture. Row 16 plays box1 from a2 and row 17 wants a3,
  // so the magnet is refused while box1 is still at a2, even though driller1_hitted is already
  // set.
  for (const LabelTest& l : rule.labels) {
    // Skips an unused entry. Rows 10 and 11 have no label tests and pass straight through.
    if (!l.label) continue;
    Clip* c = ruleClip(base, l.path);
    // Fails when the match differs from what is wanted. For notAt "a2", a clip at a2 gives true !=
    // false and fails, while one at a1 gives false != false and passes. A missing clip fails both
    // kinds of test, notAt included.
    if (!c || (c->currentLabel() == l.label) != l.at) return false;
  }
  // Looked up from the same base as the labels. An empty hit path would make the whole close-up or
  // panel the target.
  Clip* target = ruleClip(base, rule.hit);
  // The icon's bounds count, not the pointer's position, so touching the target with an edge of
  // the icon can be enough. Both clips are checked for null before their bounds are read.
  return target && scene.called && scene.called->bounds().intersects(target->bounds());
}

// The result points into the static table, so it can be kept after the call and must not be freed.
const DropRule* findDropRule(const DropScene& scene, int item) {
  // Order matters where several rows can hold at once. If the hammer overlaps free pegs 1 and 2,
  // rows 3 and 4 both hold and row 3 wins, so a new row should be placed with its neighbours in
  // mind.
  for (const DropRule& r : kRules)
    if (dropRuleHolds(r, scene, item)) return &r;
  // Items 7, 11, 22 and 33 appear in no row, so a release of one of them ends here wherever it is
  // dropped.
  return nullptr;
}

}  // namespace bg
