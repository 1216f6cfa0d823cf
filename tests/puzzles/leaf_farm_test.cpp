// The leaf-covered key of close-up mv4 and the farm lock of mv32 on the real game: dragging the leaves off
// the key (left over it, all moved, parked on the basket, the close-up closed mid-drag), and the farm lock's
// chain walked again on a later visit after each of its steps.
#include <gtest/gtest.h>

#include "puzzles/leaf_key.h"
#include "state/game_data.h"
#include "tests/puzzles/door_play.h"

namespace bg::test {
namespace {

using V = MyVar;

// Empty places of the leaf view, in the view's coordinates, clear of the key, the basket and each other.
constexpr Point kAside[] = {{88, 74}, {88, 284}, {428, 74}, {428, 284}};
constexpr double kSettleMs = 30 * kStateMs;  // long enough for a leaf to ease onto the pointer

class LeafPlay : public DoorPlay {
 public:
  LeafPlay() {
    V::LeafDone = true;
    open("Clip1.mv4");
    view = at("Clip1.mv4.box1");
  }
  Point onView(Point p) { return view->worldTransform().apply(p); }
  Clip* leaf(int k) { return view->child("p" + std::to_string(k)); }
  Clip* key() { return view->child("key2"); }
  // Presses on the leaf `c` lying uncovered, moves the pointer to `to` (view coordinates), lets the leaf
  // ease there and releases.
  void moveLeaf(Clip* c, Point to) {
    Stage& st = stage();
    Point from = c->bounds().center();
    st.pointerMove(from);
    st.pointerDown(from);
    st.pointerMove(onView(to));
    wait(kSettleMs);
    st.pointerUp(onView(to));
    st.collect();
  }
  Point inView(Point design) { return view->worldTransform().inverse().apply(design); }
  Point keyCentre() { return inView(key()->bounds().center()); }
  bool dragHooked() {
    return stage().hasTick(LeafKey::kTick) || stage().hasListener(PointerKind::Release, LeafKey::kRelease);
  }
  Clip* view = nullptr;
};

TEST(LeafKey, TheKeyIsTakenOnlyOnceNoLeafCoversIt) {
  LeafPlay p;
  ASSERT_TRUE(p.view);
  EXPECT_EQ(p.view->currentLabel(), "a4");
  EXPECT_FALSE(p.key()->buttonMode());  // not even where no leaf lies
  for (int k = 1; k <= LeafKey::kLeaves; ++k) EXPECT_TRUE(p.leaf(k)->buttonMode()) << k;

  // Leaves lifted off the top of the pile one by one: while one covers the key it cannot be taken.
  std::vector<Clip*> moved;
  auto topLeft = [&] {
    Clip* top = nullptr;
    for (int k = 1; k <= LeafKey::kLeaves; ++k)
      if (std::ranges::count(moved, p.leaf(k)) == 0 &&
          (!top || p.view->childIndex(p.leaf(k)) > p.view->childIndex(top)))
        top = p.leaf(k);
    return top;
  };
  for (int k = 0; k < 3; ++k) {
    moved.push_back(topLeft());
    p.moveLeaf(moved.back(), kAside[k]);
    EXPECT_EQ(p.view->childAt(p.view->numChildren() - 1), moved.back());  // raised above the others
  }
  EXPECT_FALSE(p.dragHooked());
  EXPECT_FALSE(p.key()->buttonMode());
  p.tap("Clip1.mv4.box1.key2");
  EXPECT_FALSE(isFlagSet(V::KeyTakeArr, 2));

  // The last one off: the key can be taken; a leaf dragged back over it makes it unclickable again.
  moved.push_back(topLeft());
  p.moveLeaf(moved.back(), kAside[3]);
  EXPECT_TRUE(p.key()->buttonMode());
  p.moveLeaf(moved[1], p.keyCentre());
  EXPECT_FALSE(p.key()->buttonMode());
  p.moveLeaf(moved[1], kAside[1]);
  ASSERT_TRUE(p.key()->buttonMode());

  ASSERT_TRUE(p.tap("Clip1.mv4.box1.key2"));
  EXPECT_TRUE(isFlagSet(V::KeyTakeArr, 2));
  EXPECT_TRUE(isFlagSet(V::FrmArr, 4));
  EXPECT_TRUE(p.holds(item::kKey2));
  EXPECT_FALSE(p.key()->shown());
  for (int k = 1; k <= LeafKey::kLeaves; ++k) EXPECT_FALSE(p.leaf(k)->buttonMode()) << k;
  p.wait(1500);
  p.close();
  EXPECT_FALSE(p.at("Clip1.mv4")->buttonMode());  // retired
}

TEST(LeafKey, ALeafTouchingTheBasketIsParkedThereForTheVisit) {
  LeafPlay p;
  Clip* basket = p.view->child("hit1");
  Point into = p.inView(basket->bounds().center());
  Clip* leaf = p.leaf(4);  // on top of the pile
  p.moveLeaf(leaf, into);
  EXPECT_FALSE(p.dragHooked());
  EXPECT_FALSE(leaf->buttonMode());
  EXPECT_FALSE(leaf->listeners().any(PointerKind::Press));
  // Parked on the first touch: it stopped short of the pointer.
  EXPECT_GT(std::abs(leaf->x() - into.x) + std::abs(leaf->y() - into.y), 1);
  // A press there no longer moves it.
  double x = leaf->x();
  p.moveLeaf(leaf, kAside[0]);
  EXPECT_EQ(leaf->x(), x);
  // Next visit: every leaf back over the key.
  p.close();
  p.open("Clip1.mv4");
  Clip* again = p.at("Clip1.mv4.box1.p1");
  EXPECT_TRUE(again->buttonMode());
  EXPECT_TRUE(again->bounds().intersects(p.at("Clip1.mv4.box1.key2")->bounds()));
}

TEST(LeafKey, ClosingTheCloseUpMidDragLeavesNoHandler) {
  LeafPlay p;
  Stage& st = p.stage();
  Point from = p.key()->bounds().center(), to = p.onView(kAside[0]);
  st.pointerMove(from);
  st.pointerDown(from);
  st.pointerMove(to);
  p.wait(5 * kStateMs);
  ASSERT_TRUE(p.dragHooked());
  p.ads().scenes().Down_btnFun(PointerEvent{});  // the close button, reached mid-drag
  st.collect();
  EXPECT_FALSE(p.dragHooked());
  p.wait(5 * kStateMs);
  st.pointerUp(to);  // the view is gone: the release reaches no leaf handler
  st.collect();
  EXPECT_EQ(p.at("Clip1.mv4")->currentFrame(), 1);
  EXPECT_FALSE(isFlagSet(V::KeyTakeArr, 2));
}

TEST(LeafKey, TheWheelsOpenOntoTheLeavesOnlyWithAllThreeClues) {
  DoorPlay p;
  auto dial = [&p] {
    ASSERT_TRUE(p.tap("Clip1.mv4.box1.door1"));
    const int code[] = {8, 5, 4};
    for (int w = 1; w <= 3; ++w)
      for (int n = 1; n < code[w - 1]; ++n) ASSERT_TRUE(p.tap("Clip1.mv4.box1.d" + std::to_string(w)));
  };
  V::LeafClue1 = V::LeafClue2 = true;
  p.open("Clip1.mv4");
  dial();
  p.wait(1000);
  EXPECT_FALSE(V::LeafDone);
  ASSERT_TRUE(p.tap("Clip1.mv4.box1.Down_btn1"));
  p.close();
  V::LeafClue3 = true;
  p.open("Clip1.mv4");
  dial();
  EXPECT_TRUE(V::LeafDone);
  for (int k : {20, 21, 22}) EXPECT_TRUE(isFlagSet(V::FrmArr, k)) << k;
  EXPECT_FALSE(p.inputOn());
  p.wait(30 * kStateMs);
  Clip* view = p.at("Clip1.mv4.box1");
  EXPECT_EQ(view->currentLabel(), "a4");
  EXPECT_TRUE(p.inputOn());
  EXPECT_TRUE(view->child("p1")->buttonMode());
  EXPECT_FALSE(view->child("key2")->buttonMode());
}

// The farm lock, revisited after each step of its chain.
TEST(FarmLock, EachStepHoldsOnTheNextVisitWithoutAnimation) {
  DoorPlay p({item::kPiece2, item::kPiece1});
  p.walkTo("f4");
  auto reopen = [&p] {
    p.close();
    p.open("Clip5.mv32");
    Clip* v = p.at("Clip5.mv32.box1");
    EXPECT_FALSE(v->isPlaying());
    return v;
  };
  auto scene = [&p] { return p.at("Clip5.mv32.box"); };
  p.open("Clip5.mv32");
  Clip* view = p.at("Clip5.mv32.box1");
  EXPECT_EQ(view->currentLabel(), "a1");
  ASSERT_TRUE(p.tap("Clip5.mv32.box1.open7door"));
  EXPECT_TRUE(isFlagSet(V::OpenArr, 7));
  EXPECT_EQ(view->currentLabel(), "a2");
  EXPECT_EQ(reopen()->currentLabel(), "a2");

  p.drop(item::kPiece1, "Clip5.mv32.box1.mchit1");
  p.wait(200);
  view = reopen();
  EXPECT_EQ(view->currentLabel(), "a2");
  EXPECT_TRUE(view->child("piece1")->visible());
  EXPECT_FALSE(view->child("piece2")->visible());
  p.close();
  EXPECT_TRUE(p.at("Clip5.mv32.box.piece1")->visible());
  EXPECT_FALSE(p.at("Clip5.mv32.box.piece2")->visible());
  p.open("Clip5.mv32");

  p.drop(item::kPiece2, "Clip5.mv32.box1.mchit1");
  p.wait(150);  // the piece check after the drop
  EXPECT_TRUE(V::Pieces_hitted);
  view = p.at("Clip5.mv32.box1");
  EXPECT_TRUE(view->isPlaying());
  EXPECT_FALSE(p.inputOn());
  p.wait(30 * kStateMs);
  EXPECT_EQ(view->currentLabel(), "a4");
  EXPECT_TRUE(p.inputOn());
  view = reopen();
  EXPECT_EQ(view->currentLabel(), "a4");
  p.close();
  EXPECT_EQ(scene()->currentFrame(), 2);
  p.open("Clip5.mv32");

  // A wrong first press leaves it shut for the visit; 1, 2, 3, 4 on a fresh visit opens it.
  for (int k : {2, 1, 2, 3, 4}) ASSERT_TRUE(p.tap("Clip5.mv32.box1.d" + std::to_string(k)));
  EXPECT_FALSE(V::FarmDone);
  view = reopen();
  for (int k : {1, 2, 3, 4}) ASSERT_TRUE(p.tap("Clip5.mv32.box1.d" + std::to_string(k)));
  EXPECT_TRUE(V::FarmDone);
  EXPECT_FALSE(p.inputOn());
  p.wait(250);
  EXPECT_EQ(view->currentLabel(), "a4");  // the 300 ms pause before the opening
  p.wait(20 * kStateMs);
  EXPECT_EQ(view->currentLabel(), "a6");
  EXPECT_TRUE(p.inputOn());
  EXPECT_TRUE(view->child("knife")->buttonMode());
  view = reopen();
  EXPECT_EQ(view->currentLabel(), "a6");
  p.close();
  EXPECT_EQ(scene()->currentFrame(), 3);
  EXPECT_TRUE(scene()->child("knife")->visible());
  p.open("Clip5.mv32");

  ASSERT_TRUE(p.tap("Clip5.mv32.box1.knife"));
  EXPECT_EQ(V::knifeNum, 1);
  EXPECT_TRUE(isFlagSet(V::FrmArr, 32));
  EXPECT_TRUE(p.holds(item::kKnife));
  EXPECT_EQ(p.at("Clip5.mv32.box1")->currentLabel(), "a7");
  p.wait(1500);
  p.close();
  EXPECT_FALSE(p.at("Clip5.mv32")->buttonMode());  // retired
  EXPECT_FALSE(scene()->child("knife")->visible());
}

}  // namespace
}  // namespace bg::test
