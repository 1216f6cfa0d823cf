#include "puzzles/doors.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/clip/assets.h"
#include "platform/clip/clip.h"
#include "puzzles/door_classes.h"
#include "state/game_data.h"
#include "state/game_root.h"
#include "state/my_var.h"

namespace bg {

namespace {

using M = StoreEntry;
using V = MyVar;

constexpr int kBadgeOpened = 2;  // state of a book's or icon box's badge once it was opened

// The badge `bb` of the strip icon of `item` shows `state`.
void showBadge(Clip& view, int item, int state) {
  GameRoot* root = gameRoot(view);
  Clip* icon = root ? root->icon(item) : nullptr;
  if (Clip* badge = icon ? icon->child("bb") : nullptr) badge->gotoAndStop(state);
}

// Door 1, the book's cover: its page is the clue of the book board, seen each time the book lies open.
void bookOpened(Clip& view) {
  V::BookClue = true;
  showBadge(view, item::kBook, kBadgeOpened);
}

// Door 5, the icon box: its icon box's badge shows it opened while the icon still lies in it.
void iconBoxOpened(Clip& view) {
  if (V::icon1Num != 1) showBadge(view, item::kIconBox, kBadgeOpened);
}

// Taking the icon empties the box for good: it leaves the strip as the icon flies in.
void iconBoxEmptied(Clip& view) {
  if (GameRoot* root = gameRoot(view)) root->removeForGood(item::kIconBox);
}

const std::array<DoorDef, door::kCount> kDoors{{
    {.door = door::kBook, .viewClass = "PanelView7", .opener = "open1door", .atOpen = bookOpened},  // Symbol83_101
    {.door = door::kStove,  // Symbol38_282, in mv14
     .viewClass = "View14",
     .opener = "open2door",
     .closedAt = "a2",
     .openFrom = "a3",
     .animated = true,
     .openAt = "a4",
     .behind = {.child = "kettle2",
                .item = item::kKettle2,
                .taken = M::flag(V::KettleTakeArr, 2),
                .also = M::flag(V::FrmArr, 14)},
     .waits = {{{.label = "a1", .done = M::on(V::kettle_hitted), .next = "a2"}}},
     .blockAt = {3},
     .unblockAt = {52}},
    {.door = door::kMailbox,  // Symbol69_310, in mv23
     .viewClass = "View23",
     .opener = "open3door",
     .behind =
         {.child = "magnet", .item = item::kMagnet, .taken = M::num(V::magnetNum), .also = M::flag(V::FrmArr, 23)}},
    {.door = door::kStall,  // Symbol36_270, in mv10
     .viewClass = "View10",
     .opener = "open4door",
     .closedAt = "a4",
     .openFrom = "a5",
     .animated = true,
     .openAt = "a6",
     .behind = {.child = "milkcan2",
                .item = item::kMilkcan2,
                .taken = M::flag(V::MilkcanTakeArr, 2),
                .also = M::flag(V::FrmArr, 10)},
     .waits = {{{.label = "a1", .done = M::on(V::ricestraw_hitted), .next = "a3"},
                {.label = "a3", .done = M::flag(V::MilkcanHitArr, 1), .next = "a4"}}},
     .blockAt = {2, 14},
     .unblockAt = {11, 29}},
    {.door = door::kIconBox,  // Symbol84_103
     .viewClass = "PanelView33",
     .opener = "open5door",
     .behind = {.child = "icon1", .item = item::kIcon, .taken = M::num(V::icon1Num)},
     .atOpen = iconBoxOpened,
     .atTake = iconBoxEmptied},
    {.door = door::kCabinet,  // Symbol81_244, in mv11
     .viewClass = "View11",
     .opener = "open6door",
     .openFrom = "a2",
     .animated = true,
     .openAt = "a3",
     .behind = {.child = "piece2",
                .item = item::kPiece2,
                .taken = M::flag(V::PieceTakeArr, 2),
                .also = M::flag(V::FrmArr, 11)},
     .blockAt = {2},
     .unblockAt = {12}},
    // Doors 7 and 8 open onto a puzzle whose view carries on from "a2".
    {.door = door::kFarmLock, .viewClass = "View32", .opener = "open7door", .ownView = false},  // Symbol56_363
    {.door = door::kBallRing, .viewClass = "View30", .opener = "open8door", .ownView = false},  // Symbol67_396
}};

// An inner view that is a numbered door: its waits, its closed opener, its animation and its open state.
class DoorView final : public Clip {
 public:
  DoorView(const ClipClass& cls, Stage& stage, const DoorDef& d) : Clip(cls, stage), d_(&d) {
    for (const DoorWait& w : d.waits) {
      if (!w.label) continue;
      addFrameScript(w.label, [this, &w] {
        stop();
        if (w.done.isSet()) gotoAndStop(w.next);
      });
    }
    addFrameScript(d.closedAt, [this] { doorStep(*this, d_->door); });
    for (int s : d.blockAt)
      if (s) addFrameScript(s, [this] { setRootInput(*this, false); });
    for (int s : d.unblockAt)
      if (s) addFrameScript(s, [this] { setRootInput(*this, true); });
    addFrameScript(d.openAt, [this] { opened(); });
  }

 private:
  void opened() {
    stop();
    if (d_->atOpen) d_->atOpen(*this);
    if (!*d_->behind.child) return;
    std::function<void()> after;
    if (d_->atTake) after = [this] { d_->atTake(*this); };
    offerPickup(*this, d_->behind, std::move(after));
  }

  const DoorDef* d_;
};

}  // namespace

void setRootInput(const Clip& clip, bool on) {
  GameRoot* root = gameRoot(clip);
  if (!root) return;
  if (on) root->EnabledFunc();
  else root->DisabledFunc();
}

const DoorDef* doorDef(int k) {
  if (k < 1 || k > door::kCount) return nullptr;
  return &kDoors[size_t(k - 1)];
}

void offerOnce(Clip& owner, const char* name, const std::string& handler, std::function<void()> act) {
  Clip* c = owner.child(name);
  if (!c) return;
  c->setButtonMode(true);
  c->on(PointerKind::Click, handler, [v = owner.ref(), name, handler, act = std::move(act)](const PointerEvent&) {
    Clip* o = v.get();
    if (!o) return;
    if (Clip* self = o->child(name)) {
      self->off(PointerKind::Click, handler);
      self->setButtonMode(false);
    }
    act();
  });
}

void doorStep(Clip& view, int k) {
  const DoorDef* d = doorDef(k);
  if (!d) return;
  view.stop();
  if (isFlagSet(V::OpenArr, k)) {
    view.gotoAndStop(d->openAt);
    return;
  }
  offerOnce(view, d->opener, std::string(d->opener) + "fun", [v = view.ref(), d] {
    Clip* opened = v.get();
    if (!opened) return;
    setFlag(V::OpenArr, d->door);
    if (d->animated) opened->gotoAndPlay(d->openFrom);
    else opened->gotoAndStop(d->openFrom);
  });
}

void registerDoorClasses(CodeClasses& code) {
  for (const DoorDef& d : kDoors) {
    if (!d.ownView) continue;
    std::vector<std::string> needs{d.opener};
    if (*d.behind.child) needs.push_back(d.behind.child);
    code.add(
        d.viewClass, [&d](const ClipClass& cls, Stage& stage) { return std::make_unique<DoorView>(cls, stage, d); },
        needs);
  }
}

}  // namespace bg
