// The counting of the four counted items on the real game, one table over the family: the first unit flies
// into the strip, later units pulse, carrying shows the count less one, a miss gives it back, and the counts
// are on their icons right after a Continue.
#include <gtest/gtest.h>

#include "inventory/counted_items.h"
#include "state/game_data.h"
#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

constexpr Point kNowhere{600, 400};  // bare ground of the scene: no target there
constexpr double kTakeMs = 1200, kPulseGrowMs = 500, kPulseShrinkMs = 300;

std::string iconPath(int id) { return "pannals.content.md" + std::to_string(id); }
Clip& badge(Ads& a, int id) { return *a.icon(id)->child("bb"); }
Clip& countText(Ads& a, int id) { return *a.icon(id)->find("bb.txt.stext"); }
bool inputOn(Ads& a) { return a.mouseChildren(); }

// One unit of `c` joins the strip as its source hands it out: the count goes up, then the first unit's
// count shows and it flies in, a later one pulses.
void unitJoins(Ads& a, const CountedItem& c) {
  bool first = *c.count <= 0;
  ++*c.count;
  if (first) {
    a.countedTextFun(c.item);
    a.subtakeInv(c.item);
  } else {
    a.countedStartFun1(c.item);
  }
}

void releaseAway(GameHarness& h) {
  h.host().stage().pointerUp(kNowhere);
  h.host().stage().collect();
}

void pressAway(GameHarness& h, int id) {
  Stage& st = h.host().stage();
  Point p = h.ads().icon(id)->bounds().center();
  st.pointerMove(p);
  st.pointerDown(p);
  st.pointerMove(kNowhere);
  st.collect();
}

TEST(CountedFamily, UnitsJoinPulseAreCarriedAndComeBackForEveryItem) {
  for (const CountedItem& c : countedItems()) {
    SCOPED_TRACE(c.name);
    GameHarness h;
    ASSERT_EQ(h.run(GameHarness::newGame()), 0) << h.output();
    Ads& a = h.ads();
    Clip& called = *a.child("called");

    // The first unit flies in and shows 1.
    unitJoins(a, c);
    h.wait(kTakeMs);
    ASSERT_FALSE(a.inventory().array.empty());
    EXPECT_EQ(a.inventory().array.front(), c.item);
    EXPECT_EQ(countText(a, c.item).text(), "1");
    EXPECT_TRUE(countText(a, c.item).visible());
    // The first flower arrives inside the cut, which keeps input off until the scissors come back.
    EXPECT_EQ(inputOn(a), c.item != item::kFlower);
    a.EnabledFunc();

    // A further unit pulses `called` in the middle of the scene; the number changes at its end.
    unitJoins(a, c);
    EXPECT_FALSE(inputOn(a));
    EXPECT_EQ(called.currentFrame(), c.item);
    EXPECT_EQ(called.x(), 400);
    EXPECT_EQ(called.y(), 250);
    h.wait(kPulseGrowMs);
    EXPECT_DOUBLE_EQ(called.scaleX(), 2);
    EXPECT_EQ(countText(a, c.item).text(), "1");
    h.wait(kPulseShrinkMs);
    EXPECT_DOUBLE_EQ(called.scaleX(), 1);
    EXPECT_EQ(called.x(), -500);
    EXPECT_EQ(countText(a, c.item).text(), "2");
    EXPECT_EQ(inputOn(a), c.textUnblocks);
    EXPECT_EQ(a.inventory().array, (std::vector<int>{c.item}));  // one icon, whatever the number
    a.EnabledFunc();

    // Carrying one unit shows the count less one; a miss gives it back.
    pressAway(h, c.item);
    EXPECT_EQ(*c.count, 1);
    EXPECT_EQ(countText(a, c.item).text(), "1");
    EXPECT_EQ(badge(a, c.item).currentFrame(), 2);
    EXPECT_EQ(a.icon(c.item)->currentFrame(), 1);  // a unit is left in the strip
    releaseAway(h);
    EXPECT_EQ(*c.count, 2);
    EXPECT_EQ(countText(a, c.item).text(), "2");
    EXPECT_EQ(badge(a, c.item).currentFrame(), 1);
    h.wait(kTakeMs);

    // Carrying the last unit shows 0 and the icon's carried look.
    *c.count = 1;
    pressAway(h, c.item);
    EXPECT_EQ(countText(a, c.item).text(), "0");
    EXPECT_EQ(a.icon(c.item)->currentFrame(), 2);
    releaseAway(h);
    EXPECT_EQ(countText(a, c.item).text(), "1");
  }
}

TEST(CountedFamily, APulseStartedDuringAnotherOrCutShortByATakeStillShowsItsCount) {
  GameHarness h;
  ASSERT_EQ(h.run(GameHarness::newGame()), 0) << h.output();
  Ads& a = h.ads();
  const CountedItem& egg = *countedItem(item::kEgg);
  unitJoins(a, egg);
  h.wait(kTakeMs);
  unitJoins(a, egg);
  h.wait(kPulseGrowMs);
  unitJoins(a, egg);  // takes `called` over; its own end shows both units
  h.wait(kPulseGrowMs + kPulseShrinkMs);
  EXPECT_EQ(countText(a, item::kEgg).text(), "3");
  EXPECT_TRUE(inputOn(a));

  const CountedItem& grapes = *countedItem(item::kGrapes);
  unitJoins(a, grapes);
  h.wait(kTakeMs);
  unitJoins(a, grapes);
  h.wait(kPulseShrinkMs);
  a.subtakeInv(item::kHammer);  // a take flight needs `called`: the pulse ends at once
  EXPECT_EQ(countText(a, item::kGrapes).text(), "2");
  EXPECT_EQ(a.child("called")->currentFrame(), item::kHammer);
  h.wait(kTakeMs);
  EXPECT_EQ(a.inventory().array.front(), item::kHammer);
  EXPECT_TRUE(inputOn(a));
}

TEST(CountedFamily, EveryCountIsOnItsIconRightAfterAContinue) {
  GameHarness h;
  ASSERT_EQ(h.run(GameHarness::newGame() +
                  "set Ads.array [28,15,30,31]\nset FlowerCount 3\nset EggCount 2\nset GrapesCount 1\n"
                  "set CarrotCount 3\nset FlowerAddDone true\ndeactivate\n"),
            0)
      << h.output();
  ASSERT_EQ(h.run("wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\nwait 0\ntap loadbtn\n"), 0)
      << h.output();
  Ads& a = h.ads();
  ASSERT_EQ(a.currentLabel(), "main");
  EXPECT_EQ(a.inventory().array, (std::vector<int>{28, 15, 30, 31}));
  const std::pair<int, const char*> shown[] = {{28, "3"}, {15, "2"}, {30, "1"}, {31, "3"}};
  for (auto [id, text] : shown) {
    SCOPED_TRACE(id);
    EXPECT_EQ(countText(a, id).text(), text);
    EXPECT_TRUE(h.shown(iconPath(id) + ".bb.txt.stext"));
  }
  EXPECT_TRUE(inputOn(a));
}

}  // namespace
}  // namespace bg::test
