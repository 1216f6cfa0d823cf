// Mirrors: pictures without input that copy a resting look from the state store, each time they show a
// state. The scene pictures of the pegs of mv26, of the three beds of mv20..mv22 and of the kennel of mv7,
// and the condition badges of the apple's, the bowl's, the book's and the icon box's inventory icons.
#include <array>

#include "inventory/reaction_clip.h"
#include "platform/clip/assets.h"
#include "state/my_var.h"

namespace bg {

namespace {

using V = MyVar;

// A peg of mv26 as seen in the scene: driven in once hammered.
class PegMirror final : public ReactionClip {
 public:
  PegMirror(const ClipClass& cls, Stage& stage, int k) : ReactionClip(cls, stage) {
    addFrameScript("a1", [this, k] { rest(isFlagSet(V::HammerHitArr, k), "a3"); });
    addFrameScript("a3", [this] { stop(); });
  }
};

// A bed of mv20..mv22 as seen in the scene: dug with the fork (n), sown (n), watered with the kettle (m).
class BedMirror final : public ReactionClip {
 public:
  BedMirror(const ClipClass& cls, Stage& stage, int n, int m) : ReactionClip(cls, stage) {
    addFrameScript("a1", [this, n] { rest(isFlagSet(V::ForkHitArr, n), "a3"); });
    addFrameScript("a3", [this, n] { rest(isFlagSet(V::SeedboxHitArr, n), "a5"); });
    addFrameScript("a5", [this, m] { rest(isFlagSet(V::KettleHitArr, m), "a7"); });
    addFrameScript("a7", [this] { stop(); });
  }
};

// The kennel of mv7 as seen in the scene: brambles cleared with the rod, the dog fed, the icon box taken.
class KennelMirror final : public ReactionClip {
 public:
  KennelMirror(const ClipClass& cls, Stage& stage) : ReactionClip(cls, stage) {
    addFrameScript("a1", [this] { rest(V::rod_hitted, "a3"); });
    addFrameScript("a3", [this] { rest(V::bone1_hitted, "a5"); });
    addFrameScript("a5", [this] {
      stop();
      if (V::iconboxNum == 1)
        if (Clip* box = child("iconbox")) box->setVisible(false);
    });
  }
};

// An inventory icon whose badge `bb` shows the item's condition in its normal look (state 1).
class BadgeMirror final : public ReactionClip {
 public:
  using Condition = int (*)();  // the badge state the store calls for, 0 to leave the badge as drawn
  BadgeMirror(const ClipClass& cls, Stage& stage, Condition condition) : ReactionClip(cls, stage) {
    addFrameScript(1, [this, condition] {
      stop();
      if (int s = condition())
        if (Clip* badge = child("bb")) badge->gotoAndStop(s);
    });
    addFrameScript(2, [this] { stop(); });
  }
};

// Badge states of the apple (cut) and of the bowl (milk, then water, then warmed).
constexpr int kAppleCut = 2, kBowlMilk = 2, kBowlWater = 3, kBowlWarmed = 4;

int appleBadge() { return V::knife_hitted ? kAppleCut : 0; }

// Badge state of the book and of the icon box once opened (doors 1 and 5).
constexpr int kOpened = 2, kBookDoor = 1, kIconBoxDoor = 5;

int bookBadge() { return isFlagSet(V::OpenArr, kBookDoor) ? kOpened : 0; }

int iconBoxBadge() { return isFlagSet(V::OpenArr, kIconBoxDoor) ? kOpened : 0; }

int bowlBadge() {
  if (V::thermometre_hitted) return kBowlWarmed;
  if (V::cup_hitted) return kBowlWater;
  return isFlagSet(V::MilkcanHitArr, 2) ? kBowlMilk : 0;
}

}  // namespace

void registerMirrors(CodeClasses& code) {
  // Mirrors of pegs hammer1..hammer4: kgkgkgjk_345, gkgk_344, fhjfhj_343, gkgjkgjk_342.
  const char* pegs[] = {"Box26Hammer1", "Box26Hammer2", "Box26Hammer3", "Box26Hammer4"};
  for (int k = 1; const char* peg : pegs) {
    code.add(peg, [k](const ClipClass& cls, Stage& stage) { return std::make_unique<PegMirror>(cls, stage, k); });
    ++k;
  }
  // Mirrors of the beds of mv20, mv21, mv22 (dhdhdghdh_276, fhjgkgkk_285, cgfgjfhjfhj_288): bed n, kettle
  // use n + 1.
  const char* beds[] = {"Box20", "Box21", "Box22"};
  for (int n = 1; const char* bed : beds) {
    code.add(bed,
             [n](const ClipClass& cls, Stage& stage) { return std::make_unique<BedMirror>(cls, stage, n, n + 1); });
    ++n;
  }
  code.add("Box7",  // fhjfhjhjhj_234
           [](const ClipClass& cls, Stage& stage) { return std::make_unique<KennelMirror>(cls, stage); }, {"iconbox"});
  code.add("Icon11",  // Symbol130_148
           [](const ClipClass& cls, Stage& stage) { return std::make_unique<BadgeMirror>(cls, stage, appleBadge); },
           {"bb"});
  code.add("Icon7",  // Symbol119_139
           [](const ClipClass& cls, Stage& stage) { return std::make_unique<BadgeMirror>(cls, stage, bookBadge); },
           {"bb"});
  code.add("Icon33",  // Symbol252_197
           [](const ClipClass& cls, Stage& stage) { return std::make_unique<BadgeMirror>(cls, stage, iconBoxBadge); },
           {"bb"});
  code.add("Icon22",  // Symbol191_174
           [](const ClipClass& cls, Stage& stage) { return std::make_unique<BadgeMirror>(cls, stage, bowlBadge); },
           {"bb"});
}

}  // namespace bg
