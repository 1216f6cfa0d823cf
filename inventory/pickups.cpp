#include "inventory/pickups.h"

#include <array>
#include <span>
#include <string>

#include "inventory/reaction_clip.h"
#include "platform/clip/assets.h"
#include "state/game_root.h"
#include "state/my_var.h"

namespace bg {

void offerPickup(Clip& owner, const PickupDef& def, std::function<void()> afterMarks) {
  Clip* pickup = owner.child(def.child);
  if (!pickup) return;
  Clip* companion = def.companion ? owner.child(def.companion) : nullptr;
  if (def.taken.isSet()) {
    pickup->setVisible(false);
    if (companion) companion->setVisible(false);
    return;
  }
  const std::string handler = std::string(def.child) + "fun";
  pickup->setButtonMode(true);
  pickup->on(PointerKind::Click, handler, [&owner, def, handler, after = std::move(afterMarks)](const PointerEvent&) {
    def.taken.apply();
    def.also.apply();
    if (after) after();
    if (Clip* p = owner.child(def.child)) {
      p->off(PointerKind::Click, handler);
      p->setButtonMode(false);
      p->setVisible(false);
    }
    if (Clip* c = def.companion ? owner.child(def.companion) : nullptr) c->setVisible(false);
    if (GameRoot* root = gameRoot(owner)) root->subtakeInv(def.item);
    if (def.stopAt) owner.gotoAndStop(def.stopAt);
  });
}

namespace {

using M = StoreEntry;
using V = MyVar;

// ---------------------------------------------------------------- pickups lying in a scene or a zoomed view

// A clip whose first state offers the pickups lying in it; with `retire` set, the close-up of that number
// retires once every one of them is taken.
struct PickupSet {
  const char* assetClass;
  std::array<PickupDef, 4> pickups;
  int retire = 0;
};

const PickupSet kPickupSets[] = {
    // Scene containers: the script runs on entering the screen.
    {"Scene1",  // Symbol97_35, Clip1 in "main"
     {{{.child = "trowel1", .item = 1, .taken = M::flag(V::TrowelTakeArr, 1)}}}},
    {"Scene2",  // Symbol100_232, Clip2 in "f1"
     {{{.child = "driller1", .item = 16, .taken = M::num(V::driller1Num)}}}},
    {"Scene4",  // Symbol102_324, Clip4 in "f3"
     {{{.child = "kettle1", .item = 9, .taken = M::flag(V::KettleTakeArr, 1)},
       {.child = "bowl1", .item = 13, .taken = M::flag(V::BowlTakeArr, 1)},
       {.child = "ricestraw", .item = 19, .taken = M::num(V::ricestrawNum)}}}},
    {"Scene5",  // Symbol86_357, Clip5 in "f4"
     {{{.child = "lens", .item = 5, .taken = M::num(V::lensNum)},
       {.child = "cup", .item = 6, .taken = M::num(V::cupNum)}}}},
    // Zoomed views of close-ups that give items without reacting: the script runs on each opening.
    {"View28",  // Symbol50_339, in mv28
     {{{.child = "apple1",
        .item = 11,
        .taken = M::num(V::apple1Num),
        .also = M::flag(V::FrmArr, 28),
        .companion = "ap1"}}}},
    {"View31",  // Symbol58_405, in mv31
     {{{.child = "book1", .item = 7, .taken = M::num(V::book1Num), .also = M::flag(V::FrmArr, 31)}}}},
    {"View13",  // Symbol62_295, in mv13
     {{{.child = "milkcan1", .item = 20, .taken = M::flag(V::MilkcanTakeArr, 1)},
       {.child = "axe2", .item = 21, .taken = M::flag(V::AxeTakeArr, 2), .companion = "ax2"},
       {.child = "bowl3", .item = 22, .taken = M::flag(V::BowlTakeArr, 3)},
       {.child = "steelhammer", .item = 23, .taken = M::num(V::steelhammerNum)}}},
     13},
};

// A scene container or zoomed view that offers the pickups of its set each time it shows its first state.
class PickupHolder final : public Clip {
 public:
  PickupHolder(const ClipClass& cls, Stage& stage, const PickupSet& set) : Clip(cls, stage), set_(&set) {
    addFrameScript(1, [this] { first(); });
  }

 private:
  void first() {
    stop();
    for (const PickupDef& p : set_->pickups) {
      if (!*p.child) continue;
      offerPickup(*this, p, [this] { retireWhenEmpty(); });
    }
  }
  void retireWhenEmpty() {
    if (!set_->retire) return;
    for (const PickupDef& p : set_->pickups)
      if (*p.child && !p.taken.isSet()) return;
    setFlag(MyVar::FrmArr, set_->retire);
  }

  const PickupSet* set_;
};

// ---------------------------------------------------------------- close-ups: the object as seen in the scene

enum class BoxShow { Keep, Show, Hide };

// A child of the close-up (dot path) hidden once its item is taken.
struct HideWhenTaken {
  const char* path = nullptr;
  StoreEntry taken;
};

// One case of a close-up's scene look: when `when` is set (an empty mark always holds), `box` shows
// `boxState` (0 leaves it) and `show`, and each listed child is hidden once taken.
struct LookCase {
  StoreEntry when;
  int boxState = 0;
  BoxShow show = BoxShow::Keep;
  std::array<HideWhenTaken, 4> hides{};
};

// A close-up clip: its state 1 rebuilds the scene look from the first case that holds; state 2 only stops.
struct CloseUpLook {
  const char* assetClass;
  std::array<LookCase, 2> cases;
  int caseCount;
};

const CloseUpLook kCloseUpLooks[] = {
    {"CloseUp1",  // Symbol94_57
     {{{M::on(V::sword_hitted), 3, BoxShow::Keep, {{{"box.bowl2", M::flag(V::BowlTakeArr, 2)}}}},
       {M::flag(V::BowlHitArr, 1), 2}}},
     2},
    {"CloseUp6",  // Symbol16_246
     {{{M::on(V::lock1_hitted), 2}}},
     1},
    {"CloseUp8",  // Symbol22_249
     {{{M::flag(V::BowlHitArr, 2),
        2,
        BoxShow::Keep,
        {{{"box.egg1", M::flag(V::EggTakeArr, 1)},
          {"box.egg2", M::flag(V::EggTakeArr, 2)},
          {"box.egg3", M::flag(V::EggTakeArr, 3)}}}}}},
     1},
    {"CloseUp9",  // Symbol25_237
     {{{M::flag(V::TrowelHitArr, 1), 0, BoxShow::Show, {{{"box.hammer", M::num(V::hammerNum)}}}},
       {{}, 0, BoxShow::Hide}}},
     2},
    {"CloseUp10",  // Symbol35_267
     {{{M::flag(V::MilkcanHitArr, 1), 3, BoxShow::Keep, {{{"box.milkcan2", M::flag(V::MilkcanTakeArr, 2)}}}},
       {M::on(V::ricestraw_hitted), 2}}},
     2},
    {"CloseUp17",  // Symbol29_320
     {{{M::flag(V::AxeHitArr, 1), 3},
       {M::flag(V::HammerHitArr, 5), 2, BoxShow::Keep, {{{"box.axe1", M::flag(V::AxeTakeArr, 1)}}}}}},
     2},
    {"CloseUp18",  // Symbol78_299
     {{{M::flag(V::ScissorsHitArr, 1), 0, BoxShow::Hide}}},
     1},
    {"CloseUp19",  // Sf_302
     {{{M::flag(V::ScissorsHitArr, 2),
        2,
        BoxShow::Keep,
        {{{"box.grape1", M::flag(V::GrapesTakeArr, 1)}, {"box.grape2", M::flag(V::GrapesTakeArr, 2)}}}}}},
     1},
    {"CloseUp29",  // Symbol59_381
     {{{M::on(V::steelhammer_hitted), 2}}},
     1},
    {"CloseUp34",  // Symbol87_425
     {{{M::on(V::magnet_hitted), 3, BoxShow::Keep, {{{"box.fork1", M::num(V::fork1Num)}}}},
       {M::on(V::driller1_hitted), 2}}},
     2},
    {"CloseUp15",  // Symbol33_312: the book board's chest
     {{{M::on(V::BookDone), 2, BoxShow::Keep, {{{"box.carrotseed", M::num(V::carrotseedNum)}}}}}},
     1},
    {"CloseUp33",  // Symbol64_385: the size board's chest
     {{{M::on(V::SizeDone), 2, BoxShow::Keep, {{{"box.scissors", M::num(V::scissorsNum)}}}}}},
     1},
    {"CloseUp28",  // Symbol49_337
     {{{{}, 0, BoxShow::Keep, {{{"apple1", M::num(V::apple1Num)}}}}}},
     1},
    {"CloseUp31",  // Symbol57_403
     {{{{}, 0, BoxShow::Keep, {{{"book1", M::num(V::book1Num)}}}}}},
     1},
    {"CloseUp23",  // Symbol63_307: door 3, the mailbox
     {{{M::flag(V::OpenArr, 3), 2, BoxShow::Keep, {{{"box.magnet", M::num(V::magnetNum)}}}}}},
     1},
    {"CloseUp11",  // Symbol80_241: door 6, the cabinet
     {{{M::flag(V::OpenArr, 6), 2, BoxShow::Keep, {{{"box.piece2", M::flag(V::PieceTakeArr, 2)}}}}}},
     1},
    {"CloseUp13",  // Symbol61_290
     {{{{},
        0,
        BoxShow::Keep,
        {{{"milkcan1", M::flag(V::MilkcanTakeArr, 1)},
          {"axe2", M::flag(V::AxeTakeArr, 2)},
          {"bowl3", M::flag(V::BowlTakeArr, 3)},
          {"steelhammer", M::num(V::steelhammerNum)}}}}}},
     1},
};

// A close-up clip whose first state shows its object as the store says it now looks in the scene.
class CloseUpClip final : public Clip {
 public:
  CloseUpClip(const ClipClass& cls, Stage& stage, const CloseUpLook& look) : Clip(cls, stage), look_(&look) {
    addFrameScript(1, [this] { sceneLook(); });
    addFrameScript(2, [this] { stop(); });
  }

 private:
  void sceneLook() {
    stop();
    for (const LookCase& c : std::span(look_->cases).first(size_t(look_->caseCount))) {
      if (!c.when.empty() && !c.when.isSet()) continue;
      apply(c);
      return;
    }
  }
  void apply(const LookCase& c) {
    if (Clip* box = child("box")) {
      if (c.boxState) box->gotoAndStop(c.boxState);
      if (c.show != BoxShow::Keep) box->setVisible(c.show == BoxShow::Show);
    }
    for (const HideWhenTaken& h : c.hides)
      if (h.path && h.taken.isSet())
        if (Clip* hidden = find(h.path)) hidden->setVisible(false);
  }

  const CloseUpLook* look_;
};

}  // namespace

std::vector<std::string> pickupChildren(const PickupDef& p) {
  std::vector<std::string> needs;
  if (*p.child) needs.push_back(p.child);
  if (*p.child && p.companion) needs.push_back(p.companion);
  return needs;
}

namespace {

// The pickups of a set, and their companions.
std::vector<std::string> setChildren(const PickupSet& set) {
  std::vector<std::string> needs;
  for (const PickupDef& p : set.pickups)
    for (std::string& n : pickupChildren(p)) needs.push_back(std::move(n));
  return needs;
}

// The scene picture `box` of a close-up and the items in it that its look hides.
std::vector<std::string> lookChildren(const CloseUpLook& look) {
  std::vector<std::string> needs{"box"};
  for (const LookCase& c : std::span(look.cases).first(size_t(look.caseCount)))
    for (const HideWhenTaken& h : c.hides)
      if (h.path) needs.push_back(h.path);
  return needs;
}

}  // namespace

void registerPickupClasses(CodeClasses& code) {
  for (const PickupSet& set : kPickupSets)
    code.add(
        set.assetClass,
        [&set](const ClipClass& cls, Stage& stage) { return std::make_unique<PickupHolder>(cls, stage, set); },
        setChildren(set));
  for (const CloseUpLook& look : kCloseUpLooks)
    code.add(
        look.assetClass,
        [&look](const ClipClass& cls, Stage& stage) { return std::make_unique<CloseUpClip>(cls, stage, look); },
        lookChildren(look));
}

}  // namespace bg
