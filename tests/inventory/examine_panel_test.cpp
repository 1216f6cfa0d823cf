// The examine panel: which icon press opens it in which state, closing it, and the shipped panel and strip.
#include <gtest/gtest.h>

#include "tests/game/game_harness.h"
#include "tests/inventory/inventory_world.h"

namespace bg::test {
namespace {

constexpr Point kNowhere{650, 450};

// A press opens the panel if it is closed (state 1) or already shows that same item; in the three
// other states it starts an ordinary carry. Item 7, whose state is 2, opens from 1 and 2 and is
// dragged from 3, 4 and 5.
TEST(ExaminePanel, AnExaminedItemOpensThePanelUnlessItShowsAnotherExaminedItem) {
  struct Case {
    int id, state;
    std::vector<int> refusedIn;  // panel states in which its press starts a drag instead
  } cases[] = {{7, 2, {3, 4, 5}}, {33, 3, {2, 4, 5}}, {11, 4, {2, 3, 5}}, {22, 5, {2, 3, 4}}};
  // One world serves all twenty combinations, so each pass has to put the panel, DragClip and the
  // strip back itself.
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  Ads& a = w.ads();
  for (const auto& c : cases) {
    for (int before = 1; before <= 5; ++before) {
      SCOPED_TRACE("item " + std::to_string(c.id) + " with the panel in state " + std::to_string(before));
      w.settle();
      w.panel().gotoAndStop(before);
      // Frame, position and DragClip together describe an open or closed panel. They are set by
      // hand here and must agree, or the press would meet a state that is neither.
      w.panel().setPos(before == 1 ? InventoryStrip::kPanelClosedX : 0, 0);
      MyVar::DragClip = before != 1;
      w.hold({c.id});
      ASSERT_TRUE(w.press(c.id));
      bool refused = std::find(c.refusedIn.begin(), c.refusedIn.end(), before) != c.refusedIn.end();
      if (refused) {
        EXPECT_EQ(w.panel().currentFrame(), before);
        EXPECT_EQ(w.stage().dragging(), &w.called());
        EXPECT_TRUE(a.inventory().coomonboo);
        w.release(kNowhere);  // no rule takes it: it flies back
        w.settle();
        EXPECT_EQ(a.inventory().array, (std::vector<int>{c.id}));
      } else {
        // Checked before the release: the press alone opens the panel, and no carry may have
        // begun.
        EXPECT_EQ(w.panel().currentFrame(), c.state);
        EXPECT_EQ(w.panel().x(), 0);
        EXPECT_EQ(w.panel().y(), 0);
        EXPECT_TRUE(MyVar::DragClip);
        EXPECT_FALSE(a.inventory().coomonboo);
        EXPECT_EQ(w.stage().dragging(), nullptr);
        EXPECT_TRUE(w.stage().pointerVisible());
        EXPECT_EQ(w.icon(c.id).currentFrame(), 1);
        // Ends the press, so that the next pass does not start with the pointer still down.
        w.release(InventoryWorld::centre(w.icon(c.id)));
      }
    }
  }
}

// The same item is dropped on the same target twice, before and after closing, so the open panel
// is the only thing that can explain the first miss.
TEST(ExaminePanel, CloseResetsTheIconsAndLetsSceneRulesFireAgain) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  w.enter("f1");
  Clip& mv = w.open(9);
  w.hold({7, 1});
  ASSERT_TRUE(w.press(7));
  w.release(InventoryWorld::centre(w.icon(7)));
  ASSERT_EQ(w.panel().currentFrame(), 2);
  Point target = InventoryWorld::centre(*mv.find("box1.mchit1"));
  ASSERT_TRUE(w.drop(1, target));  // while the panel is open no scene rule fires
  // The item must have flown back first, since input is blocked during the flight and the second
  // drop needs it in the strip.
  w.settle();
  EXPECT_FALSE(isFlagSet(MyVar::TrowelHitArr, 1));

  // Moved off frame 1 on purpose; otherwise the check after closing would pass even if nothing had
  // been reset.
  w.icon(1).gotoAndStop(2);
  w.icon(7).gotoAndStop(2);
  Clip& btn = *w.panel().child("btn");
  w.stage().pointerDown(InventoryWorld::centre(btn));
  w.stage().pointerUp(InventoryWorld::centre(btn));
  EXPECT_FALSE(MyVar::DragClip);
  EXPECT_EQ(w.panel().currentFrame(), 1);
  EXPECT_EQ(w.panel().x(), InventoryStrip::kPanelClosedX);
  for (int k = 1; k <= item::kCount; ++k) EXPECT_EQ(w.icon(k).currentFrame(), 1) << k;

  ASSERT_TRUE(w.drop(1, target));
  EXPECT_TRUE(isFlagSet(MyVar::TrowelHitArr, 1));
}

// Runs on the real assets instead of the fixture world, so a change to the shipped layout shows up
// here. The run must come first, because it creates the game that ads() reads from.
TEST(ExaminePanel, TheShippedStripAndPanelHaveTheirPartsWhereTheGameNeedsThem) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  Ads& a = g.ads();
  Clip& content = *a.find("pannals.content");
  Rect strip = a.child("pannals")->bounds();
  Rect view{0, 0, 800, 480};
  // Eighteen slots, two to a row, each holding an icon wholly inside the strip, none sharing a place.
  std::vector<Rect> slots;
  for (int i = 0; i < 18; ++i) {
    Clip* nn = content.child("nn" + std::to_string(i));
    ASSERT_TRUE(nn) << i;
    // The slot's position is local to the content clip, so it is mapped to stage space before
    // being compared with the strip's bounds. 44 by 44 is the room reserved for an icon.
    Rect r = content.worldTransform().mapRect({nn->x(), nn->y(), 44, 44});
    // The overlap keeps the slot's full width and height only if the slot lies wholly inside; one
    // sticking out by 4 of 44 would leave 40 and fail.
    EXPECT_TRUE(strip.intersection(r).w == r.w && strip.intersection(r).h == r.h) << i;
    for (const Rect& o : slots) EXPECT_FALSE(o.intersects(r)) << i;
    // Odd slots share a row with the even one before them, as 3 does with 2.
    if (i % 2) {
      EXPECT_EQ(nn->y(), content.child("nn" + std::to_string(i - 1))->y()) << i;
    }
    slots.push_back(r);
  }
  // No icon is in sight before its item is taken.
  for (int k = 1; k <= item::kCount; ++k) {
    Clip* ic = a.icon(k);
    ASSERT_TRUE(ic) << k;
    EXPECT_EQ(ic->totalFrames(), 2) << k;
    EXPECT_FALSE(ic->bounds().intersects(view)) << k;
  }
  Clip& panel = *a.child("panel");
  EXPECT_EQ(panel.currentFrame(), 1);
  EXPECT_FALSE(panel.bounds().intersects(view));
  ASSERT_TRUE(panel.child("btn"));
  const char* views[] = {"PanelView7", "PanelView33", "PanelView11", "PanelView22"};
  for (int s = 2; s <= 5; ++s) {
    panel.gotoAndStop(s);
    ASSERT_TRUE(panel.child("box1")) << s;
    // States start at 2 and the array at 0, so state 3 is compared with views[1], "PanelView33".
    // The order is that of the items in the first test.
    EXPECT_EQ(panel.child("box1")->className(), views[s - 2]);
    // Looked up again in every state, because changing frame may change the children and closing
    // depends on this button.
    EXPECT_TRUE(panel.child("btn")) << s;
  }
  // The carried picture needs one frame per item, so a new item needs a new frame too.
  EXPECT_EQ(a.child("called")->totalFrames(), item::kCount);
  EXPECT_FALSE(a.child("called")->bounds().intersects(view));
}

}  // namespace
}  // namespace bg::test
