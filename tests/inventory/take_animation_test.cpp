// The take animation on the virtual clock: the order array, the flights and their timings, input blocking.
#include <gtest/gtest.h>

#include <functional>

#include "tests/inventory/inventory_world.h"

namespace bg::test {
namespace {

bool inputOn(InventoryWorld& w) { return w.ads().mouseChildren(); }

bool onSlot(InventoryWorld& w, int id, int slot) {
  Clip* marker = w.find("pannals.content.nn" + std::to_string(slot));
  return marker && w.icon(id).x() == marker->x() && w.icon(id).y() == marker->y();
}

TEST(TakeAnimation, APlainTakeZoomsAndFliesIntoSlotZeroInExactlyOnePointOneSeconds) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  w.hold({5, 9, 13});
  w.stage().pointerMove({120, 330});
  double iconX = w.icon(2).x();
  Micros start = w.now();
  w.ads().subtakeInv(2);

  EXPECT_EQ(w.ads().inventory().array, (std::vector<int>{2, 5, 9, 13}));
  EXPECT_FALSE(inputOn(w));
  EXPECT_EQ(w.called().currentFrame(), 2);
  EXPECT_EQ(w.called().alpha(), 1);
  EXPECT_EQ(w.called().x(), 120);  // it starts under the pointer
  EXPECT_EQ(w.called().y(), 330);
  EXPECT_DOUBLE_EQ(w.icon(2).y(), 74.2);
  EXPECT_EQ(w.icon(2).x(), iconX);  // x waits for the re-layout

  w.wait(500);  // popped up in the middle at twice its size
  EXPECT_EQ(w.called().x(), 400);
  EXPECT_EQ(w.called().y(), 250);
  EXPECT_EQ(w.called().scaleX(), 2);
  w.wait(300);  // back to its size, still in the middle
  EXPECT_EQ(w.called().scaleX(), 1);
  EXPECT_EQ(w.called().x(), 400);
  w.wait(299);
  EXPECT_FALSE(inputOn(w));
  EXPECT_FALSE(onSlot(w, 2, 0));
  EXPECT_FALSE(onSlot(w, 5, 1));

  w.wait(1);
  EXPECT_EQ(w.now() - start, 1100 * kMicrosPerMs);
  EXPECT_TRUE(inputOn(w));
  EXPECT_EQ(w.called().x(), InventoryStrip::kParkAfterTakeX);
  for (int slot = 0; int id : {2, 5, 9, 13}) EXPECT_TRUE(onSlot(w, id, slot++)) << id;
  EXPECT_EQ(w.icon(2).currentFrame(), 1);
  EXPECT_TRUE(w.icon(2).visible());
}

TEST(TakeAnimation, EachFlightStartsWhereItShouldAndTakesItsTime) {
  struct Case {
    const char* name;
    int id;
    std::function<void()> before;
    Point start;  // where `called` stands when the flight starts; {-1,-1} for under the pointer
    int ms;
    bool inputAfter;
  } cases[] = {
      {"first hammer take", 2, [] {}, {-1, -1}, 1100, true},
      {"hammer back", 2, [] { setFlag(MyVar::HammerHitArr, 5); }, {600, 150}, 300, true},
      {"scissors back", 27, [] { setFlag(MyVar::ScissorsHitArr, 2); }, {600, 150}, 300, true},
      {"kettle back", 10, [] { setFlag(MyVar::KettleHitArr, 3); }, {600, 150}, 300, true},
      {"fork back", 18, [] { setFlag(MyVar::ForkHitArr, 1); }, {600, 150}, 300, true},
      {"lens back", 5, [] { MyVar::lensNum = 1, MyVar::lens_hitted = true; }, {600, 150}, 300, true},
      {"lens out but not taken", 5, [] { MyVar::lens_hitted = true; }, {-1, -1}, 1100, true},
      {"first flower of the cut", 28, [] {}, {400, 250}, 900, false},
      {"flower after the cut", 28, [] { MyVar::FlowerAddDone = true; }, {-1, -1}, 1100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InventoryWorld w;
    ASSERT_EQ(w.status(), 0) << w.output();
    w.hold({7});
    c.before();
    w.stage().pointerMove({222, 111});
    w.ads().subtakeInv(c.id);
    Point start = c.start.x < 0 ? Point{222, 111} : c.start;
    EXPECT_EQ(w.called().x(), start.x);
    EXPECT_EQ(w.called().y(), start.y);
    // A returning lens is back in the strip.
    if (c.id == 5) {
      EXPECT_EQ(MyVar::lens_hitted, c.ms == 1100);
    }
    w.wait(c.ms - 1);
    EXPECT_FALSE(onSlot(w, c.id, 0));
    EXPECT_FALSE(inputOn(w));
    w.wait(1);
    EXPECT_TRUE(onSlot(w, c.id, 0));
    EXPECT_TRUE(onSlot(w, 7, 1));
    EXPECT_EQ(w.called().x(), InventoryStrip::kParkAfterTakeX);
    EXPECT_EQ(inputOn(w), c.inputAfter);
  }
}

TEST(TakeAnimation, ATakeDuringAnotherTakesOverAndBothIconsLandInOrder) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  w.hold({5});
  w.ads().subtakeInv(9);
  w.wait(600);
  setFlag(MyVar::ForkHitArr, 2);
  w.ads().subtakeInv(18);  // a returning tool: 0.3 s
  w.wait(300);
  EXPECT_EQ(w.ads().inventory().array, (std::vector<int>{18, 9, 5}));
  EXPECT_TRUE(onSlot(w, 18, 0));
  EXPECT_TRUE(onSlot(w, 9, 1));
  EXPECT_TRUE(inputOn(w));
  w.wait(2000);  // the first flight never comes back to move `called` again
  EXPECT_EQ(w.called().x(), InventoryStrip::kParkAfterTakeX);
  EXPECT_EQ(w.called().currentFrame(), 18);

  w.ads().subtakeInv(5);  // an item already held only comes to the front
  w.wait(1100);
  EXPECT_EQ(w.ads().inventory().array, (std::vector<int>{5, 18, 9}));
}

}  // namespace
}  // namespace bg::test
