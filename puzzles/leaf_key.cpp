/*
 * Turns presses on leaves into drags and decides when the key beneath them may be clicked. A press
 * stores the leaf in `clip` and hooks a tick and a release handler on the stage; a release or
 * contact with `hit1` ends the drag and unhooks both. Either ending recounts the covering hearts
 * into `count` before `judgeKey` switches the key's click on or off. Taking the key sets a flag,
 * by which `shown` hides it on later visits. `LeafLockView` joins this to the wheel lock by
 * running `shown` as its reward state.
 */
#include "puzzles/leaf_key.h"

#include <string>
#include <vector>

#include "platform/clip/assets.h"
#include "platform/clip/stage.h"
#include "platform/render/overlap.h"
#include "puzzles/door_classes.h"
#include "puzzles/lock_view.h"
#include "state/game_data.h"
#include "state/game_root.h"
#include "state/my_var.h"

namespace bg {

namespace {

using V = MyVar;

constexpr int kLeafKeyFlag = 2;  // KeyTakeArr element of the key under the leaves
constexpr int kLeafCloseUp = 4;

}  // namespace

LeafKey::~LeafKey() {
  // The view goes with its close-up; a drag still hooked must not outlive it.
  if (dragged) unhookDrag();
}

Clip* LeafKey::leaf(int k) const { return view_->child("p" + std::to_string(k)); }

void LeafKey::shown() {
  dragged = false;
  count = 0;
  clip = {};
  if (isFlagSet(V::KeyTakeArr, kLeafKeyFlag)) {
    if (Clip* k = key()) k->setVisible(false);
    return;
  }
  // The key starts unclickable whatever the leaves cover, because `count` is 0 here without a test
  // having run; the first judgement comes with a release or a parking.
  keyClickable(false);
  Fun();
}

void LeafKey::Fun() {
  for (int k = 1; k <= kLeaves; ++k) {
    Clip* p = leaf(k);
    if (!p) continue;
    p->setButtonMode(true);
    // The handler holds a `ClipRef` instead of the raw pointer, and does nothing if the leaf no
    // longer resolves.
    p->on(PointerKind::Press, kPress, [this, ref = p->ref()](const PointerEvent&) {
      if (Clip* l = ref.get()) down_fun(*l);
    });
  }
}

void LeafKey::down_fun(Clip& leaf) {
  clip = leaf.ref();
  view_->bringToFront(&leaf);
  dragged = true;
  hookDrag();
}

void LeafKey::hookDrag() {
  Stage& st = view_->stage();
  st.on(PointerKind::Release, kRelease, [this](const PointerEvent&) { up_fun(); });
  st.onTick(kTick, [this] { enter_fun(); });
}

void LeafKey::unhookDrag() {
  Stage& st = view_->stage();
  st.off(PointerKind::Release, kRelease);
  st.offTick(kTick);
}

void LeafKey::enter_fun() {
  count = 0;
  Clip* l = clip.get();
  if (!l) {
    unhookDrag();
    dragged = false;
    return;
  }
  // The pointer is brought from stage space into the view's own space, in which the leaf's
  // position is set. With the leaf at x 100 and the pointer at 200, successive ticks give 120,
  // then 136.
  Point to = view_->worldTransform().inverse().apply(view_->stage().pointer());
  l->setPos(l->x() + (to.x - l->x()) * kEase, l->y() + (to.y - l->y()) * kEase);
  Clip* basket = view_->child("hit1");
  if (!basket || !pixelsOverlap(*l, *basket)) return;
  // Parked on the basket: it stays there for this visit.
  l->off(PointerKind::Press, kPress);
  l->setButtonMode(false);
  unhookDrag();
  // The tick began by zeroing `count`, so the hearts must be recounted before `judgeKey`;
  // otherwise parking one leaf would offer a key that others still cover.
  CheckFun();
  dragged = false;
  judgeKey();
}

// A release with no drag under way skips the recount and judges by the last `count`.
void LeafKey::up_fun() {
  if (dragged) {
    CheckFun();
    dragged = false;
    unhookDrag();
  }
  judgeKey();
}

void LeafKey::judgeKey() {
  if (count == 0) KeyFun();
  else keyClickable(false);
}

void LeafKey::CheckFun() {
  count = 0;
  Clip* k = key();
  if (!k) return;
  for (int i = 1; i <= kLeaves; ++i) {
    Clip* p = leaf(i);
    Clip* heart = p ? p->child("dd") : nullptr;
    if (heart && pixelsOverlap(*heart, *k)) ++count;
  }
}

void LeafKey::KeyFun() {
  Clip* k = key();
  if (!k) return;
  if (isFlagSet(V::KeyTakeArr, kLeafKeyFlag)) {
    k->setVisible(false);
    return;
  }
  if (count == 0) keyClickable(true);
}

void LeafKey::keyClickable(bool on) {
  Clip* k = key();
  if (!k) return;
  k->setButtonMode(on);
  if (on) k->on(PointerKind::Click, kKeyClick, [this](const PointerEvent&) { key2Fun(); });
  else k->off(PointerKind::Click, kKeyClick);
}

void LeafKey::key2Fun() {
  if (count != 0) return;
  setFlag(V::KeyTakeArr, kLeafKeyFlag);
  setFlag(V::FrmArr, kLeafCloseUp);
  keyClickable(false);
  if (Clip* k = key()) k->setVisible(false);
  for (int i = 1; i <= kLeaves; ++i) {
    if (Clip* p = leaf(i)) {
      p->off(PointerKind::Press, kPress);
      p->setButtonMode(false);
    }
  }
  unhookDrag();
  dragged = false;
  if (GameRoot* root = gameRoot(*view_)) root->subtakeInv(item::kKey2);
}

namespace {

// The leaf lock (Symbol4_46): a wheel lock whose reward state holds the leaves over the key.
class LeafLockView final : public WheelLock {
 public:
  LeafLockView(const ClipClass& cls, Stage& stage, const LockDef& def) : WheelLock(cls, stage, def), leaves_(*this) {}

 protected:
  void rewardState() override {
    stop();
    leaves_.shown();
  }

 private:
  // Destroyed before the `WheelLock` base, so `~LeafKey` can still reach the stage through the
  // view.
  LeafKey leaves_;
};

}  // namespace

void registerLeafKey(CodeClasses& code) {
  const LockDef* leaf = findLock("Leaf");
  if (!leaf) return;
  std::vector<std::string> needs = numberedChildren("d", 1, leaf->inputs);
  for (const std::string& p : numberedChildren("p", 1, LeafKey::kLeaves)) {
    needs.push_back(p);
    needs.push_back(p + ".dd");
  }
  needs.insert(needs.end(), {"door1", "Down_btn1", "key2", "hit1"});
  code.add(
      leaf->viewClass,
      [leaf](const ClipClass& cls, Stage& stage) { return std::make_unique<LeafLockView>(cls, stage, *leaf); },
      std::move(needs));
}

}  // namespace bg
