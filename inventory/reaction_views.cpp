// The reaction clips: the inner views of the close-ups that react to item uses, the four hammer targets of
// close-up mv26 and the apple in the examine panel. State numbers without a label lie inside an animation.
#include <array>

#include "inventory/inventory_strip.h"
#include "inventory/pickups.h"
#include "inventory/reaction_clip.h"
#include "platform/clip/assets.h"
#include "state/game_data.h"
#include "state/game_root.h"
#include "state/my_var.h"

namespace bg {

using M = StoreEntry;
using V = MyVar;

GameRoot* ReactionClip::root() const { return gameRoot(*this); }

void ReactionClip::block() {
  if (GameRoot* r = root()) r->DisabledFunc();
}

void ReactionClip::unblock() {
  if (GameRoot* r = root()) r->EnabledFunc();
}

void ReactionClip::rest(bool nextUseDone, const char* later) {
  stop();
  if (nextUseDone) gotoAndStop(later);
}

namespace {

constexpr int kBadgeCut = 2;  // state of the apple icon's badge once the apple is cut

// A resting state that offers a pickup: once taken, the view stops at the pickup's after-take label if it
// has one, else the pickup stays hidden.
void restWithPickup(ReactionClip& view, const PickupDef& p) {
  view.stop();
  if (p.taken.isSet() && p.stopAt) {
    view.gotoAndStop(p.stopAt);
    return;
  }
  offerPickup(view, p);
}

// ---------------------------------------------------------------- one use, then a clue (mv6, mv29)

struct ClueViewDef {
  const char* assetClass;
  bool* used;     // the use that starts the animation
  int unblockAt;  // state just before the clue
  bool* clue;     // set at the clue state "a3"
};

const ClueViewDef kClueViews[] = {
    {"View6", &V::lock1_hitted, 23, &V::ColorClue},          // Symbol17_248, mv6: the padlock on the cabinet
    {"View29", &V::steelhammer_hitted, 29, &V::SymbolClue},  // Symbol60_384, mv29: the stone broken open
};

class ClueView final : public ReactionClip {
 public:
  ClueView(const ClipClass& cls, Stage& stage, const ClueViewDef& d) : ReactionClip(cls, stage) {
    addFrameScript("a1", [this, &d] { rest(*d.used, "a3"); });
    addFrameScript("a2", [this] { block(); });
    addFrameScript(d.unblockAt, [this] { unblock(); });
    addFrameScript("a3", [this, &d] {
      stop();
      *d.clue = true;
    });
  }
};

// ---------------------------------------------------------------- mv1: the sack over the shelf

class SackView final : public ReactionClip {
 public:
  static constexpr int kUnblockAt = 27;
  SackView(const ClipClass& cls, Stage& stage) : ReactionClip(cls, stage) {
    addFrameScript("a1", [this] { rest(isFlagSet(V::BowlHitArr, 1), "a2"); });  // the empty bowl set down
    addFrameScript("a2", [this] { rest(V::sword_hitted, "a4"); });
    addFrameScript("a3", [this] { block(); });
    addFrameScript(kUnblockAt, [this] { unblock(); });
    addFrameScript("a4", [this] { restWithPickup(*this, kBowl2); });
    addFrameScript("a5", [this] { stop(); });
  }

  static constexpr PickupDef kBowl2{
      .child = "bowl2", .item = 14, .taken = M::flag(V::BowlTakeArr, 2), .also = M::flag(V::FrmArr, 1), .stopAt = "a5"};
};

// ---------------------------------------------------------------- mv7: the kennel under the brambles

class KennelView final : public ReactionClip {
 public:
  static constexpr int kRodUnblockAt = 17, kBoneUnblockAt = 35;
  KennelView(const ClipClass& cls, Stage& stage) : ReactionClip(cls, stage) {
    addFrameScript("a1", [this] { rest(V::rod_hitted, "a3"); });
    addFrameScript("a2", [this] { block(); });
    addFrameScript(kRodUnblockAt, [this] { unblock(); });
    addFrameScript("a3", [this] { rest(V::bone1_hitted, "a5"); });
    addFrameScript("a4", [this] { block(); });
    addFrameScript(kBoneUnblockAt, [this] { unblock(); });
    addFrameScript("a5", [this] { restWithPickup(*this, kIconBox); });
  }

  static constexpr PickupDef kIconBox{
      .child = "iconbox", .item = 33, .taken = M::num(V::iconboxNum), .also = M::flag(V::FrmArr, 7)};
};

// ---------------------------------------------------------------- mv9: the mound of earth

class MoundView final : public ReactionClip {
 public:
  static constexpr int kUnblockAt = 36;
  MoundView(const ClipClass& cls, Stage& stage) : ReactionClip(cls, stage) {
    addFrameScript("a1", [this] { rest(isFlagSet(V::TrowelHitArr, 1), "a3"); });
    addFrameScript("a2", [this] { block(); });
    addFrameScript(kUnblockAt, [this] { unblock(); });
    addFrameScript("a3", [this] { restWithPickup(*this, kHammer); });
  }

  static constexpr PickupDef kHammer{
      .child = "hammer", .item = 2, .taken = M::num(V::hammerNum), .also = M::flag(V::FrmArr, 9)};
};

// ---------------------------------------------------------------- mv17: the crate on the log

class LogView final : public ReactionClip {
 public:
  static constexpr int kUnblockAt = 57;
  LogView(const ClipClass& cls, Stage& stage) : ReactionClip(cls, stage) {
    addFrameScript("a1", [this] { rest(isFlagSet(V::HammerHitArr, 5), "a3"); });
    addFrameScript("a2", [this] { block(); });  // the hammer's return unblocks at "a3"
    addFrameScript("a3", [this] {
      stop();
      if (isFlagSet(V::HammerHitArr, 5) && !V::hammer5_hitted) {
        V::hammer5_hitted = true;
        if (GameRoot* r = root()) r->HammerFun();
      }
      restWithPickup(*this, kAxe1);
    });
    addFrameScript("a4", [this] { rest(isFlagSet(V::AxeHitArr, 1), "a6"); });
    addFrameScript("a5", [this] { block(); });
    addFrameScript(kUnblockAt, [this] { unblock(); });
    addFrameScript("a6", [this] {
      stop();
      V::WoodClue = true;
    });
  }

  static constexpr PickupDef kAxe1{.child = "axe1", .item = 3, .taken = M::flag(V::AxeTakeArr, 1), .stopAt = "a4"};
};

// ---------------------------------------------------------------- mv34: the well with its cover

class WellView final : public ReactionClip {
 public:
  static constexpr int kDrillUnblockAt = 81, kMagnetUnblockAt = 96;
  WellView(const ClipClass& cls, Stage& stage) : ReactionClip(cls, stage) {
    addFrameScript("a1", [this] { rest(V::driller1_hitted, "a3"); });
    addFrameScript("a2", [this] { block(); });
    addFrameScript(kDrillUnblockAt, [this] { unblock(); });
    addFrameScript("a3", [this] { rest(V::magnet_hitted, "a5"); });
    addFrameScript("a4", [this] { block(); });
    addFrameScript(kMagnetUnblockAt, [this] { unblock(); });
    addFrameScript("a5", [this] { restWithPickup(*this, kFork1); });
    addFrameScript("a6", [this] { stop(); });
  }

  static constexpr PickupDef kFork1{
      .child = "fork1", .item = 18, .taken = M::num(V::fork1Num), .also = M::flag(V::FrmArr, 34), .stopAt = "a6"};
};

// ---------------------------------------------------------------- mv20, mv21, mv22: the three beds

// One bed: n (1..3) counts the beds for the fork, seed box and clue; m (2..4) is its kettle use.
struct BedDef {
  const char* assetClass;
  int n, m;
  int seedUnblockAt;   // end of the seed box animation
  int kettleReturnAt;  // inside the kettle animation, where the kettle comes back
  bool* forkGuard;
  bool* kettleGuard;
  bool* clue;
};

// Symbol40_277, VHIHI_286, GHUJOJO_289.
const BedDef kBeds[] = {
    {"View20", 1, 2, 116, 161, &V::fork1_hitted, &V::kettle2_hitted, &V::LeafClue1},
    {"View21", 2, 3, 123, 153, &V::fork2_hitted, &V::kettle3_hitted, &V::LeafClue2},
    {"View22", 3, 4, 120, 156, &V::fork3_hitted, &V::kettle4_hitted, &V::LeafClue3},
};

class BedView final : public ReactionClip {
 public:
  BedView(const ClipClass& cls, Stage& stage, const BedDef& d) : ReactionClip(cls, stage), d_(&d) {
    addFrameScript("a1", [this] { rest(isFlagSet(V::ForkHitArr, d_->n), "a3"); });
    addFrameScript("a2", [this] { block(); });  // the fork's return unblocks at "a3"
    addFrameScript("a3", [this] {
      rest(isFlagSet(V::SeedboxHitArr, d_->n), "a5");
      if (isFlagSet(V::ForkHitArr, d_->n) && !*d_->forkGuard) {
        *d_->forkGuard = true;
        if (GameRoot* r = root()) r->ForkFun();
      }
    });
    addFrameScript("a4", [this] { block(); });
    addFrameScript(d.seedUnblockAt, [this] { unblock(); });
    addFrameScript("a5", [this] { rest(isFlagSet(V::KettleHitArr, d_->m), "a7"); });
    addFrameScript("a6", [this] { block(); });
    addFrameScript(d.kettleReturnAt, [this] { kettleBack(); });
    addFrameScript("a7", [this] {
      stop();
      *d_->clue = true;
      kettleBack();
      if (allSet(V::KettleHitArr)) unblock();
    });
  }

 private:
  void kettleBack() {
    if (!isFlagSet(V::KettleHitArr, d_->m) || *d_->kettleGuard) return;
    *d_->kettleGuard = true;
    if (GameRoot* r = root()) r->KettleFun();
  }

  const BedDef* d_;
};

// ---------------------------------------------------------------- mv26: the four pegs

constexpr std::array<bool*, 4> kPegGuards{&V::hammer1_hitted, &V::hammer2_hitted, &V::hammer3_hitted,
                                          &V::hammer4_hitted};

class HammerTarget final : public ReactionClip {
 public:
  HammerTarget(const ClipClass& cls, Stage& stage, int k) : ReactionClip(cls, stage) {
    addFrameScript("a1", [this, k] { rest(isFlagSet(V::HammerHitArr, k), "a3"); });
    addFrameScript("a2", [this] { block(); });
    addFrameScript("a3", [this, k] {
      stop();
      bool* guard = kPegGuards[size_t(k - 1)];
      if (!isFlagSet(V::HammerHitArr, k) || *guard) return;
      *guard = true;
      if (GameRoot* r = root()) r->HammerFun();  // the hammer comes back and input is unblocked
    });
  }
};

// ---------------------------------------------------------------- the apple in the examine panel

class AppleView final : public ReactionClip {
 public:
  static constexpr int kKnifeUnblockAt = 26, kLensEnd = 126;
  AppleView(const ClipClass& cls, Stage& stage) : ReactionClip(cls, stage) {
    addFrameScript("a1", [this] { rest(V::knife_hitted, "a3"); });
    addFrameScript("a2", [this] { block(); });
    addFrameScript(kKnifeUnblockAt, [this] { unblock(); });
    addFrameScript("a3", [this] {
      stop();
      if (GameRoot* r = root())
        if (Clip* icon = r->icon(item::kApple))
          if (Clip* badge = icon->child("bb")) badge->gotoAndStop(kBadgeCut);
    });
    addFrameScript("a4", [this] { block(); });
    addFrameScript(kLensEnd, [this] {
      stop();
      V::AppleClue = true;
      if (GameRoot* r = root()) r->LensFun();  // the lens comes back and input is unblocked
      gotoAndStop("a3");
    });
  }
};

// Registers `View` under `name`; `pickup`, if given, is a child the view offers.
template <class View>
void addView(CodeClasses& code, const char* name, const PickupDef* pickup = nullptr) {
  code.add(
      name, [](const ClipClass& cls, Stage& stage) { return std::make_unique<View>(cls, stage); },
      pickup ? pickupChildren(*pickup) : std::vector<std::string>{});
}

}  // namespace

void registerReactionViews(CodeClasses& code) {
  for (const ClueViewDef& d : kClueViews)
    code.add(d.assetClass,
             [&d](const ClipClass& cls, Stage& stage) { return std::make_unique<ClueView>(cls, stage, d); });
  for (const BedDef& d : kBeds)
    code.add(d.assetClass,
             [&d](const ClipClass& cls, Stage& stage) { return std::make_unique<BedView>(cls, stage, d); });
  addView<SackView>(code, "View1", &SackView::kBowl2);        // Symbol7_61
  addView<KennelView>(code, "View7", &KennelView::kIconBox);  // Symbol21_236
  addView<MoundView>(code, "View9", &MoundView::kHammer);     // Symbol26_240
  addView<LogView>(code, "View17", &LogView::kAxe1);          // Symbol30_323
  addView<WellView>(code, "View34", &WellView::kFork1);       // Symbol88_428
  addView<AppleView>(code, "PanelView11");                    // Symbol85_106, the examine panel's apple
  // Pegs hammer1..hammer4: fgfgdfh_351, fjfhjfhj_350, fjfhjfhjcopy_348, gkgjk_346.
  const char* pegs[] = {"Peg26Target1", "Peg26Target2", "Peg26Target3", "Peg26Target4"};
  for (int k = 1; const char* peg : pegs) {
    code.add(peg, [k](const ClipClass& cls, Stage& stage) { return std::make_unique<HammerTarget>(cls, stage, k); });
    ++k;
  }
}

}  // namespace bg
