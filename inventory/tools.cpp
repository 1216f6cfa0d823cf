#include "inventory/tools.h"

#include <algorithm>

#include "app/ads.h"
#include "state/my_var.h"

namespace bg {

namespace {

constexpr int kHammer = 2, kLens = 5, kBook = 7, kKettle = 10, kApple = 11, kFork = 18, kBowl = 22, kScissors = 27,
              kIconBox = 33;

// One tool used several times: its item, the flag array of its uses and its removal for good.
struct Tool {
  int item;
  FlagArray* uses;
  void (*removeForGood)(Ads&);  // the tool's ...TakeFun
};

bool anyUse(const FlagArray& uses) {
  for (int k = kFirstFlag; k < int(uses.size()); ++k)
    if (isFlagSet(uses, k)) return true;
  return false;
}

bool everyUse(const FlagArray& uses) {
  for (int k = kFirstFlag; k < int(uses.size()); ++k)
    if (!isFlagSet(uses, k)) return false;
  return uses.size() > size_t(kFirstFlag);
}

// A take of a used tool follows the returning-tool flight of the take animation (0.3 s into slot 0). A
// tool already in the strip (a damaged record) is not put in twice.
void handBack(Ads& a, int item) {
  if (std::ranges::find(a.array, item) != a.array.end()) return;
  if (Clip* icon = a.icon(item)) icon->setVisible(true);
  a.subtakeInv(item);
}

void toolReturn(Ads& a, const Tool& t) {
  if (everyUse(*t.uses)) {
    a.coomonboo = false;
    a.EnabledFunc();
    t.removeForGood(a);
  } else if (anyUse(*t.uses)) {
    handBack(a, t.item);
  }
}

}  // namespace

void HammerFun(Ads& a) {
  toolReturn(a, {kHammer, &MyVar::HammerHitArr, HammerTakeFun});
  // The four strikes in close-up mv26 give the size clue; the fifth, in mv17, plays no part in it.
  if (MyVar::hammer1_hitted && MyVar::hammer2_hitted && MyVar::hammer3_hitted && MyVar::hammer4_hitted)
    MyVar::SizeClue = true;
}

void ScissorsFun(Ads& a) { toolReturn(a, {kScissors, &MyVar::ScissorsHitArr, ScissorsTakeFun}); }

void KettleFun(Ads& a) { toolReturn(a, {kKettle, &MyVar::KettleHitArr, KettleTakeFun}); }

void ForkFun(Ads& a) { toolReturn(a, {kFork, &MyVar::ForkHitArr, ForkTakeFun}); }

void LensFun(Ads& a) {
  if (MyVar::lens_hitted) handBack(a, kLens);
}

void lensReturnOnEntry(Ads& a) {
  if (MyVar::lensNum == 1 && MyVar::lens_hitted && !MyVar::AppleDone) LensFun(a);
}

void Ads::ScissorsFun() { bg::ScissorsFun(*this); }
void Ads::KettleFun() { bg::KettleFun(*this); }

void HammerTakeFun(Ads& a) { a.removeForGood(kHammer); }
void ScissorsTakeFun(Ads& a) { a.removeForGood(kScissors); }
void KettleTakeFun(Ads& a) { a.removeForGood(kKettle); }
void ForkTakeFun(Ads& a) { a.removeForGood(kFork); }
void Book1TakeFun(Ads& a) { a.removeForGood(kBook); }
void Apple1TakeFun(Ads& a) { a.removeForGood(kApple); }
void LensTakeFun(Ads& a) { a.removeForGood(kLens); }
void Bowl3TakeFun(Ads& a) { a.removeForGood(kBowl); }
void IconboxTakeFun(Ads& a) { a.removeForGood(kIconBox); }

}  // namespace bg
