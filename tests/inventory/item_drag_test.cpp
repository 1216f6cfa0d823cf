// Dragging from the strip: the drag start, a used item leaving the strip, the fly-back of a miss, the
// release guard, the lowest free hammer peg, and the end of the game taking the handlers away.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/inventory/inventory_world.h"

namespace bg::test {
namespace {

constexpr Point kNowhere{650, 450};
constexpr double kGuardMs = 100;       // releases within this time of a handled release are ignored
constexpr double kPieceCheckMs = 100;  // the Farm lock looks at its pieces this long after a piece drop
constexpr double kFlyBackMs = 300;     // a missed item glides back to the strip

// The path is resolved inside the open close-up and the result is used unchecked, so call this
// only after open() and with a clip that exists there.
Point targetOf(InventoryWorld& w, const std::string& path) {
  return InventoryWorld::centre(*w.ads().scenes().MClip()->find(path));
}

bool inputOn(InventoryWorld& w) { return w.ads().mouseChildren(); }

TEST(ItemDrag, APressPicksTheItemUpAndASecondPressWhileCarryingOnlyClicks) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  w.hold({3, 1});
  // The count covers the whole output so far, so the test compares against this baseline: one more
  // sound for the press, two for the press and the click.
  int sounds = w.sounds();
  ASSERT_TRUE(w.press(1));
  Ads& a = w.ads();
  Point at = InventoryWorld::centre(w.icon(1));
  EXPECT_TRUE(a.inventory().coomonboo);
  EXPECT_EQ(a.inventory().ans, 1);
  EXPECT_EQ(a.inventory().calledId, 1);
  EXPECT_EQ(a.inventory().anothermov.get(), &w.icon(1));
  // The strip keeps the icon's centre in whole pixels, as the place a missed item flies back to.
  EXPECT_EQ(a.inventory().valx, std::lround(at.x));
  EXPECT_EQ(a.inventory().valy, std::lround(at.y));
  EXPECT_EQ(w.icon(1).currentFrame(), 2);
  EXPECT_EQ(w.called().currentFrame(), 1);
  EXPECT_EQ(w.called().alpha(), 1);
  EXPECT_FALSE(w.stage().pointerVisible());
  EXPECT_TRUE(w.stage().hasListener(PointerKind::Release, InventoryStrip::kDropRelease));
  EXPECT_EQ(sounds + 1, w.sounds());

  w.stage().pointerMove({300, 200});  // the picture's origin rides on the pointer
  EXPECT_EQ(w.called().x(), 300);
  EXPECT_EQ(w.called().y(), 200);

  // The carried picture covers the pointer, so only a handler call can reach another icon now.
  a.inventory().pannalscontentclicks({PointerKind::Press, InventoryWorld::centre(w.icon(3)), &w.icon(3), &w.icon(3)});
  EXPECT_EQ(sounds + 2, w.sounds());
  // The second press adds a sound and nothing else: item 1 is still the carried one and icon 3
  // keeps its normal frame.
  EXPECT_EQ(a.inventory().calledId, 1);
  EXPECT_EQ(a.inventory().anothermov.get(), &w.icon(1));
  EXPECT_EQ(w.icon(3).currentFrame(), 1);
}

TEST(ItemDrag, AUsedItemLeavesTheStripAndTheOthersCloseTheGap) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  w.enter("f1");
  w.open(9);
  w.hold({5, 1, 9});
  ASSERT_TRUE(w.drop(1, targetOf(w, "box1.mchit1")));
  EXPECT_EQ(w.ads().inventory().array, (std::vector<int>{5, 9}));
  // Slots count from 0. Item 9 stood at index 2 of {5, 1, 9} and moves to index 1 of {5, 9}, which
  // is nn1.
  Clip* nn1 = w.find("pannals.content.nn1");
  EXPECT_EQ(w.icon(9).x(), nn1->x());
  EXPECT_EQ(w.icon(9).y(), nn1->y());
  EXPECT_EQ(w.icon(1).currentFrame(), 1);
  EXPECT_EQ(w.called().x(), InventoryStrip::kParkAfterDropX);
  EXPECT_EQ(w.stage().dragging(), nullptr);
  EXPECT_FALSE(w.stage().hasListener(PointerKind::Release, InventoryStrip::kDropRelease));

  // The use is recorded once: the same drop again is a miss.
  w.settle();
  // Settling first lets the release guard run out, or the second drop would be ignored instead of
  // judged. Rewinding to "a1" restores the label at which the first drop was accepted, so only the
  // recorded use is left to refuse the item.
  w.ads().scenes().MClip()->find("box1")->gotoAndStop("a1");
  w.hold({1});
  ASSERT_TRUE(w.drop(1, targetOf(w, "box1.mchit1")));
  w.settle();
  EXPECT_EQ(w.ads().inventory().array, (std::vector<int>{1}));
}

TEST(ItemDrag, AMissGlidesBackSpeedingUpWithInputBlockedThenRestoresTheStrip) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  w.hold({3, 9});
  w.icon(9).setVisible(false);
  ASSERT_TRUE(w.press(3));
  Point from = InventoryWorld::centre(w.icon(3));
  w.release(kNowhere);
  Ads& a = w.ads();
  EXPECT_FALSE(inputOn(w));
  EXPECT_TRUE(w.stage().pointerVisible());
  EXPECT_EQ(w.stage().dragging(), nullptr);
  EXPECT_FALSE(w.stage().hasListener(PointerKind::Release, InventoryStrip::kDropRelease));
  EXPECT_FALSE(a.inventory().coomonboo);
  EXPECT_TRUE(a.inventory().abcdefgh);

  w.wait(kFlyBackMs / 2);  // sine in: less than half the way at half the time
  double covered = (kNowhere.x - w.called().x()) / (kNowhere.x - std::lround(from.x));
  EXPECT_GT(covered, 0.1);
  EXPECT_LT(covered, 0.5);
  EXPECT_EQ(w.icon(3).currentFrame(), 2);
  w.wait(kFlyBackMs / 2);
  EXPECT_TRUE(inputOn(w));
  EXPECT_EQ(w.icon(3).currentFrame(), 1);
  EXPECT_TRUE(w.icon(9).visible());
  EXPECT_EQ(w.called().x(), InventoryStrip::kParkAfterDropX);
  EXPECT_EQ(a.inventory().array, (std::vector<int>{3, 9}));
}

TEST(ItemDrag, AReleaseWithinTheGuardTimeIsIgnoredAndTheDragGoesOn) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  w.enter("f1");
  w.open(9);
  w.hold({1, 3});
  ASSERT_TRUE(w.drop(1, targetOf(w, "box1.mchit1")));  // a handled release
  w.wait(kGuardMs - 1);
  ASSERT_TRUE(w.press(3));
  w.release(kNowhere);
  EXPECT_EQ(w.stage().dragging(), &w.called());
  EXPECT_TRUE(w.ads().inventory().coomonboo);
  EXPECT_FALSE(w.stage().pointerVisible());
  w.stage().pointerMove({200, 220});
  EXPECT_EQ(w.called().x(), 200);

  w.wait(1);
  w.release(kNowhere);
  EXPECT_EQ(w.stage().dragging(), nullptr);
  EXPECT_FALSE(w.ads().inventory().coomonboo);
}

TEST(ItemDrag, TheHammerTakesTheLowestFreePegItOverlaps) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  for (int firstFree : {1, 2}) {
    SCOPED_TRACE(firstFree);
    // Both passes share one world, so the fly-back and guard of the first must end before the
    // store is reset under them.
    w.settle();
    MyVar::reset_fun();
    w.enter("f3");
    w.open(26);
    if (firstFree == 2) {
      // The flag and the peg's resting label are set together, so peg 1 looks and counts as
      // already driven and the search has to go on to peg 2.
      setFlag(MyVar::HammerHitArr, 1);
      w.ads().scenes().MClip()->find("hammer1")->gotoAndStop("a3");
    }
    w.hold({2});
    Point p1 = targetOf(w, "hammer1.mchit1"), p2 = targetOf(w, "hammer2.mchit1");
    // The targets' centres are at 454,64 and 584,64, so the drop is at 519,64. The picture then
    // covers x 471 to 567 and overlaps both targets, which end at 478 and begin at 560.
    ASSERT_TRUE(w.drop(2, {(p1.x + p2.x) / 2, p1.y}));
    EXPECT_TRUE(isFlagSet(MyVar::HammerHitArr, firstFree));
    EXPECT_FALSE(isFlagSet(MyVar::HammerHitArr, firstFree + 1));  // the other peg it overlapped stays free
    EXPECT_EQ(w.ads().scenes().MClip()->find("hammer" + std::to_string(firstFree))->currentLabel(), "a2");
  }
}

TEST(ItemDrag, ThePiecesPlayTheFarmLockOnceBothAreFittedInEitherOrder) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  w.enter("f4");
  Clip& mv = w.open(32);
  Clip& lock = *mv.find("box1");
  lock.gotoAndStop("a2");
  w.hold({37, 36});
  ASSERT_TRUE(w.drop(37, targetOf(w, "box1.mchit1")));
  EXPECT_TRUE(lock.child("piece2")->visible());
  w.wait(kPieceCheckMs);
  EXPECT_FALSE(MyVar::Pieces_hitted);
  EXPECT_EQ(lock.currentLabel(), "a2");

  ASSERT_TRUE(w.drop(36, targetOf(w, "box1.mchit1")));
  w.wait(kPieceCheckMs - 1);
  EXPECT_FALSE(MyVar::Pieces_hitted);
  w.wait(1);
  EXPECT_TRUE(MyVar::Pieces_hitted);
  EXPECT_GE(lock.currentFrame(), lock.clipClass().stateOf("a3"));  // playing on from "a3"
  EXPECT_TRUE(lock.isPlaying());
}

TEST(ItemDrag, ClosingTheFarmLockDuringTheWaitLeavesOtherViewsAloneAndStillFitsThePieces) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  w.enter("f4");
  Clip& mv = w.open(32);
  mv.find("box1")->gotoAndStop("a2");
  w.hold({37, 36});
  ASSERT_TRUE(w.drop(37, targetOf(w, "box1.mchit1")));
  w.wait(kPieceCheckMs);
  ASSERT_TRUE(w.drop(36, targetOf(w, "box1.mchit1")));
  // Within the wait the player steps back and opens another close-up.
  mv.gotoAndStop(1);
  Clip& other = w.open(29);  // its view has an "a3" of its own
  Clip* view = other.find("box1");
  ASSERT_TRUE(view);
  int before = view->currentFrame();
  w.wait(kPieceCheckMs);
  EXPECT_TRUE(MyVar::Pieces_hitted);
  EXPECT_EQ(view->currentFrame(), before);
  EXPECT_FALSE(view->isPlaying());
}

TEST(ItemDrag, TheEndOfTheGameTakesTheIconsAndTheReleaseHandlerAway) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  w.hold({3});
  // The item is still being carried when the game ends, so the release handler is registered and
  // its removal can be seen.
  ASSERT_TRUE(w.press(3));
  w.ads().inventory().allremovedfuns();
  EXPECT_FALSE(w.stage().hasListener(PointerKind::Release, InventoryStrip::kDropRelease));
  // Every icon is checked, not just the held one, since the icons outside the strip must lose
  // their press handlers too.
  for (int k = 1; k <= item::kCount; ++k) {
    EXPECT_FALSE(w.icon(k).buttonMode()) << k;
    EXPECT_FALSE(w.icon(k).listeners().has(PointerKind::Press, InventoryStrip::kIconPress)) << k;
  }
}

}  // namespace
}  // namespace bg::test
