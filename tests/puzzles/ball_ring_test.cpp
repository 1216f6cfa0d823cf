// The ball ring behind door 8 on the real game: the icon dropped into its slot, the ball carried by the
// pointer and hopping only forward on the ring (drags as a table), the solve after a full loop, the clue
// played again on each visit until the Icon lock is solved, and the drag's view-wide handlers gone when the
// close-up is closed mid-drag.
#include "puzzles/ball_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

constexpr double kStateMs = 1000.0 / 30;
constexpr const char* kCloseUp = "Clip5.mv30";
constexpr const char* kView = "Clip5.mv30.box1";
constexpr int kHolds = 1, kEmpty = 2;

bool inputOn(Ads& a) { return a.mouseChildren(); }

BallRing* ring(GameHarness& g) { return dynamic_cast<BallRing*>(g.host().stage().find(kView)); }

bool dragHandlers(GameHarness& g) {
  Stage& st = g.host().stage();
  return st.hasListener(PointerKind::Move, BallRing::kMoveHandler) ||
         st.hasListener(PointerKind::Release, BallRing::kUpHandler);
}

// A new game in "f4" with the close-up open on the ring ready to play (cover open, icon placed).
BallRing& openRing(GameHarness& g) {
  EXPECT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  setFlag(MyVar::OpenArr, 8);
  MyVar::icon1_hitted = true;
  g.ads().gotoScreen("f4");
  EXPECT_TRUE(g.tap(kCloseUp));
  BallRing* r = ring(g);
  EXPECT_TRUE(r);
  EXPECT_EQ(r->currentLabel(), "a4");
  return *r;
}

Point slotAt(BallRing& r, int k) { return r.slot(k)->bounds().center(); }

// Presses slot `path[0]`, moves the pointer in small steps through the centres of the slots that follow
// and releases on the last. Returns the number of hops made.
int dragThrough(GameHarness& g, BallRing& r, const std::vector<int>& path) {
  Stage& st = g.host().stage();
  auto holder = [&] {
    for (int k = 1; k <= BallRing::kSlots; ++k)
      if (r.slot(k)->currentFrame() == kHolds) return k;
    return 0;
  };
  int hops = 0, was = holder();
  Point at = slotAt(r, path[0]);
  st.pointerMove(at);
  st.pointerDown(at);
  for (size_t i = 1; i < path.size() && ring(g); ++i) {
    Point to = slotAt(r, path[i]);
    constexpr int kSteps = 12;
    for (int s = 1; s <= kSteps && ring(g); ++s) {
      st.pointerMove({at.x + (to.x - at.x) * s / kSteps, at.y + (to.y - at.y) * s / kSteps});
      if (int now = holder(); now != was) ++hops, was = now;
    }
    at = to;
  }
  st.pointerUp(at);
  st.collect();
  return hops;
}

std::vector<int> slotStates(BallRing& r) {
  return {r.slot(1)->currentFrame(), r.slot(2)->currentFrame(), r.slot(3)->currentFrame()};
}

TEST(BallRing, TheIconDroppedInItsSlotBringsTheRingOut) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  Ads& a = g.ads();
  a.inventory().array = {item::kIcon};
  a.inventory().layOutStrip();
  a.gotoScreen("f4");
  ASSERT_TRUE(g.tap(kCloseUp));
  BallRing* r = ring(g);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->currentLabel(), "a1");
  ASSERT_TRUE(g.tap(std::string(kView) + ".open8door"));
  EXPECT_EQ(r->currentLabel(), "a2");
  EXPECT_TRUE(isFlagSet(MyVar::OpenArr, 8));

  // Drop row 37 on the real view.
  Stage& st = g.host().stage();
  Point from = a.icon(item::kIcon)->bounds().center(), to = r->child("mchit1")->bounds().center();
  st.pointerMove(from);
  st.pointerDown(from);
  st.pointerMove({(from.x + to.x) / 2, (from.y + to.y) / 2});
  st.pointerMove(to);
  st.pointerUp(to);
  st.collect();
  EXPECT_TRUE(MyVar::icon1_hitted);
  EXPECT_EQ(std::ranges::count(a.inventory().array, item::kIcon), 0);
  EXPECT_EQ(r->currentLabel(), "a3");
  EXPECT_FALSE(inputOn(a));
  g.wait(10 * kStateMs);
  EXPECT_EQ(r->currentLabel(), "a4");
  EXPECT_TRUE(inputOn(a));
  EXPECT_EQ(slotStates(*r), (std::vector<int>{kHolds, kEmpty, kEmpty}));
  EXPECT_EQ(r->ball()->x(), r->slot(1)->x());
  for (int k = 1; k <= BallRing::kSlots; ++k) EXPECT_TRUE(r->slot(k)->buttonMode());

  // Every later visit comes straight back to the ring.
  ASSERT_TRUE(g.tap("Down_btn"));
  ASSERT_TRUE(g.tap(kCloseUp));
  EXPECT_EQ(ring(g)->currentLabel(), "a4");
}

TEST(BallRing, TheBallHopsOnlyForwardAndTheRingNeedsAFullLoop) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> drags;  // each: the slot pressed, then the slots passed on the way
    int hops;
    std::vector<int> slots;  // r1..r3 after the drags
    bool solved;
  };
  const Case cases[] = {
      {"forward one slot", {{1, 2}}, 1, {kEmpty, kHolds, kEmpty}, false},
      {"backwards from the start", {{1, 3}}, 0, {kHolds, kEmpty, kEmpty}, false},
      {"forward and back again in one drag", {{1, 2, 1}}, 1, {kEmpty, kHolds, kEmpty}, false},
      {"two hops in one drag", {{1, 2, 3}}, 2, {kEmpty, kEmpty, kHolds}, false},
      {"a full loop in one drag", {{1, 2, 3, 1}}, 3, {kHolds, kEmpty, kEmpty}, true},
      {"a loop in three drags, released between hops", {{1, 2}, {2, 3}, {3, 1}}, 3, {kHolds, kEmpty, kEmpty}, true},
      {"round the wrong way onto the next slot", {{1, 3, 2}}, 1, {kEmpty, kHolds, kEmpty}, false},
      {"an empty slot pressed carries nothing", {{2, 3}, {3, 1}}, 0, {kHolds, kEmpty, kEmpty}, false},
      {"going on from where the ball was left", {{1, 2}, {2, 1}, {2, 3}}, 2, {kEmpty, kEmpty, kHolds}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness g;
    BallRing& r = openRing(g);
    int hops = 0;
    for (const auto& d : c.drags) hops += dragThrough(g, r, d);
    EXPECT_EQ(hops, c.hops);
    EXPECT_EQ(slotStates(r), c.slots);
    EXPECT_EQ(MyVar::SwapMoveDone, c.solved);
    EXPECT_FALSE(g.host().stage().hasListener(PointerKind::Move, BallRing::kMoveHandler))
        << "the move handler goes with the release";
    if (!c.solved) {
      // The ball stays where it was let go.
      Point last = slotAt(r, c.drags.back().back());
      EXPECT_NEAR(r.ball()->bounds().center().x, last.x, 1);
      EXPECT_NEAR(r.ball()->bounds().center().y, last.y, 1);
    }
  }
}

TEST(BallRing, TheSolvedRingRevealsTheIconClueAgainOnEachVisitUntilTheIconLockIsSolved) {
  GameHarness g;
  BallRing& r = openRing(g);
  Ads& a = g.ads();
  ASSERT_EQ(dragThrough(g, r, {1, 2, 3, 1}), 3);
  EXPECT_TRUE(MyVar::SwapMoveDone);
  EXPECT_FALSE(inputOn(a));
  EXPECT_FALSE(dragHandlers(g));
  for (int k = 1; k <= BallRing::kSlots; ++k) EXPECT_FALSE(r.slot(k)->buttonMode());
  g.wait(BallRing::kSuccessDelayMs - 1);
  EXPECT_EQ(r.currentLabel(), "a4");
  g.wait(1);
  EXPECT_EQ(r.currentLabel(), "a6");
  EXPECT_TRUE(MyVar::SwapMove_Done);
  EXPECT_FALSE(MyVar::IconClue);
  g.wait((r.clipClass().stateOf("a7") - r.clipClass().stateOf("a6") + 1) * kStateMs);
  EXPECT_EQ(r.currentLabel(), "a7");
  EXPECT_TRUE(MyVar::IconClue);
  EXPECT_TRUE(inputOn(a));

  // Each return plays the reveal again: closing at "a7" clears SwapMove_Done.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit + 2));
    ASSERT_TRUE(g.tap("Down_btn"));
    EXPECT_FALSE(MyVar::SwapMove_Done);
    MyVar::IconClue = false;
    ASSERT_TRUE(g.tap(kCloseUp));
    EXPECT_EQ(ring(g)->currentLabel(), "a6");
    EXPECT_FALSE(inputOn(a));
    g.wait(160 * kStateMs);
    EXPECT_EQ(ring(g)->currentLabel(), "a7");
    EXPECT_TRUE(MyVar::IconClue);
  }

  // Once the Icon lock is solved the view rests on the clue at once.
  MyVar::IconDone = true;
  ASSERT_TRUE(g.tap("Down_btn"));
  EXPECT_TRUE(MyVar::SwapMove_Done) << "the clean-up leaves it once the lock is solved";
  ASSERT_TRUE(g.tap(kCloseUp));
  EXPECT_EQ(ring(g)->currentLabel(), "a7");
  EXPECT_TRUE(inputOn(a));
}

TEST(BallRing, ClosingTheCloseUpDuringADragLeavesNoHandlerOnTheView) {
  struct Case {
    const char* name;
    bool released;  // the ball was let go before the close (the release handler stays attached)
  };
  for (const Case& c : {Case{"mid-drag", false}, Case{"after a release", true}}) {
    SCOPED_TRACE(c.name);
    GameHarness g;
    BallRing& r = openRing(g);
    Stage& st = g.host().stage();
    Point at = slotAt(r, 1);
    st.pointerMove(at);
    st.pointerDown(at);
    st.pointerMove({at.x + 10, at.y + 10});
    if (c.released) st.pointerUp({at.x + 10, at.y + 10});
    ASSERT_TRUE(dragHandlers(g));
    g.ads().scenes().Down_btnFun({});
    st.collect();
    EXPECT_FALSE(dragHandlers(g));
    EXPECT_FALSE(ring(g));
    // Later pointer work elsewhere touches nothing of the discarded view.
    st.pointerMove({100, 100});
    st.pointerUp({100, 100});
    st.collect();
    EXPECT_FALSE(MyVar::SwapMoveDone);
  }
}

TEST(BallRing, AContinuedGameWithTheSolvedRingOpenPlaysTheRevealOnTheNextVisit) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame() +
                  "set SwapMoveDone true\nset SwapMove_Done true\nset lastFrame 8\nset cframe 8\nset TopCount 30\n"
                  "set downPressed true\ndeactivate\n"),
            0)
      << g.output();
  ASSERT_EQ(g.run("wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\nwait 0\ntap loadbtn\n"), 0)
      << g.output();
  BallRing* r = ring(g);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->currentLabel(), "a5");
  EXPECT_FALSE(MyVar::SwapMove_Done) << "the set-up found the solved ring zoomed";
  ASSERT_TRUE(g.tap("Down_btn"));
  ASSERT_TRUE(g.tap(kCloseUp));
  EXPECT_EQ(ring(g)->currentLabel(), "a6");
}

// Left within the wait after the solving hop: the continued game plays the reveal in the restored view with
// input on, and a close during it must not lose the clue.
TEST(BallRing, ARevealCutShortByClosingTheContinuedViewPlaysAgainOnTheNextVisit) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame() +
                  "set SwapMoveDone true\nset lastFrame 8\nset cframe 8\nset TopCount 30\nset downPressed true\n"
                  "deactivate\n"),
            0)
      << g.output();
  ASSERT_EQ(g.run("wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\nwait 0\ntap loadbtn\n"), 0)
      << g.output();
  ASSERT_TRUE(ring(g));
  EXPECT_EQ(ring(g)->currentLabel(), "a6");
  ASSERT_TRUE(g.tap("Down_btn"));
  EXPECT_FALSE(MyVar::IconClue);
  ASSERT_TRUE(g.tap(kCloseUp));
  EXPECT_EQ(ring(g)->currentLabel(), "a6");
  g.wait(160 * kStateMs);
  EXPECT_EQ(ring(g)->currentLabel(), "a7");
  EXPECT_TRUE(MyVar::IconClue);
}

}  // namespace
}  // namespace bg::test
