// Pickups, close-up scene looks, reaction clips and mirrors on the real game: a take records itself and
// flies the item into the strip, and every object shown again shows its latest resting look at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

// Opening part of a script that continues a saved game: the splash time runs out, the advert is
// reported closed and a zero wait follows. It ends in a newline, so the caller's own command can
// be appended directly.
const std::string kSplash = "wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\nwait 0\n";
constexpr double kTakeMs = 1100;   // a plain take's flight into the strip
constexpr double kReturnMs = 300;  // a returning tool's flight
// The value must differ from both 0 and 1, because 0 in a flag field is a real demand: `.shown =
// 0` requires the clip to be hidden, while leaving the field out requires nothing.
constexpr int kNone = -1;          // a property left unchecked

// Returns the count and not just a yes or no, so an item that got into the strip twice gives 2 and
// fails a comparison with 1.
int held(Ads& a, int item) { return int(std::ranges::count(a.inventory().array, item)); }

// What one clip below the root shows; kNone leaves a property unchecked.
struct Expect {
  std::string path;
  int state = kNone;
  // A null pointer leaves the label unchecked, so kNone has no part here.
  const char* label = nullptr;
  int shown = kNone;
  int clickable = kNone;
};

// Looks up each path from the root controller and compares the properties that were set. A clip
// that does not exist fails here even when `.shown = 0` was asked for; use gone() where the clip
// may be absent. The ASSERT leaves only this helper: later entries of the list are skipped, but
// the calling test goes on.
void check(GameHarness& g, const std::vector<Expect>& expects) {
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.path);
    Clip* c = g.ads().find(e.path);
    ASSERT_TRUE(c);
    if (e.state != kNone) {
      EXPECT_EQ(c->currentFrame(), e.state);
    }
    if (e.label) {
      EXPECT_EQ(c->currentLabel(), e.label);
    }
    if (e.shown != kNone) {
      EXPECT_EQ(c->shown(), bool(e.shown));
    }
    if (e.clickable != kNone) {
      EXPECT_EQ(c->buttonMode(), bool(e.clickable));
    }
  }
}

// Whether the clip at `path` is hidden or no longer exists.
bool gone(GameHarness& g, const std::string& path) {
  // A null result counts as gone, because a view that has moved on to another state may no longer
  // hold the pickup at all, and either outcome means that the player cannot see it.
  Clip* c = g.ads().find(path);
  return !c || !c->shown();
}

// Shows `screen` afresh (its container is built again from the store).
void enter(GameHarness& g, const std::string& screen) {
  // The detour makes the second call a real change of screen even if `screen` is the one being
  // shown. For "main" the detour has to be another screen, hence "f1". Tests that write to MyVar
  // directly depend on this, since they look at the scene only after it has been rebuilt from
  // those values.
  g.ads().gotoScreen(screen == "main" ? "f1" : "main");
  g.ads().gotoScreen(screen);
}

// All cases run in one game, so the strip keeps filling from case to case. The checks therefore
// look at the front of the strip and at the count of one item, not at the whole array.
TEST(Pickups, AScenePickupIsTakenOnceAndStaysGone) {
  struct Case {
    const char* screen;
    const char* pickup;
    int item;
    // A function and not a value, because the store has to be read after the tap, not when the
    // table is built.
    std::function<bool()> recorded;
  } cases[] = {
      {"main", "Clip1.trowel1", 1, [] { return isFlagSet(MyVar::TrowelTakeArr, 1); }},
      {"f1", "Clip2.driller1", 16, [] { return MyVar::driller1Num == 1; }},
      {"f3", "Clip4.kettle1", 9, [] { return isFlagSet(MyVar::KettleTakeArr, 1); }},
      {"f3", "Clip4.bowl1", 13, [] { return isFlagSet(MyVar::BowlTakeArr, 1); }},
      {"f3", "Clip4.ricestraw", 19, [] { return MyVar::ricestrawNum == 1; }},
      {"f4", "Clip5.lens", 5, [] { return MyVar::lensNum == 1; }},
      {"f4", "Clip5.cup", 6, [] { return MyVar::cupNum == 1; }},
  };
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  Ads& a = g.ads();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pickup);
    enter(g, c.screen);
    // Checked before the tap, so that the later "hidden" results prove a change and not a pickup
    // that was missing from the start.
    check(g, {{.path = c.pickup, .shown = 1, .clickable = 1}});
    ASSERT_TRUE(g.tap(c.pickup));
    // The record, the place in the strip and the hidden pickup are all expected before any time
    // has passed. The flight that follows is only the visible part of the take, so leaving during
    // it must not lose the item.
    EXPECT_TRUE(c.recorded());
    EXPECT_EQ(a.inventory().array.front(), c.item);
    check(g, {{.path = c.pickup, .shown = 0, .clickable = 0}});
    g.wait(kTakeMs);
    enter(g, c.screen);
    check(g, {{.path = c.pickup, .shown = 0}});
    // Exactly one: building the scene again must neither drop the item nor hand out a second one.
    EXPECT_EQ(held(a, c.item), 1);
  }
}

// Takes the four shelf items in two different orders, each in a new game. Element 13 of FrmArr
// must still be unset before each of the four takes and set after the last, whichever item that
// is.
TEST(Pickups, TheStoreShelfRetiresOnlyWithItsLastItemInAnyOrder) {
  struct Take {
    const char* pickup;
    int item;
  };
  const std::vector<std::vector<Take>> orders = {{{"milkcan1", 20}, {"axe2", 21}, {"bowl3", 22}, {"steelhammer", 23}},
                                                 {{"steelhammer", 23}, {"bowl3", 22}, {"milkcan1", 20}, {"axe2", 21}}};
  for (const auto& order : orders) {
    GameHarness g;
    ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
    enter(g, "f2");
    ASSERT_TRUE(g.tap("Clip3.mv13"));
    std::vector<int> newestFirst;
    for (const Take& t : order) {
      SCOPED_TRACE(t.pickup);
      // Runs ahead of the tap, so on the fourth pass it shows that three takes were not enough to
      // retire the shelf.
      EXPECT_FALSE(isFlagSet(MyVar::FrmArr, 13));
      ASSERT_TRUE(g.tap(std::string("Clip3.mv13.box1.") + t.pickup));
      // Mirrors the strip, where a new item goes to the front: the first order, 20, 21, 22, 23,
      // has to end as {23, 22, 21, 20}.
      newestFirst.insert(newestFirst.begin(), t.item);
      g.wait(kTakeMs);
    }
    EXPECT_TRUE(isFlagSet(MyVar::FrmArr, 13));
    EXPECT_EQ(g.ads().inventory().array, newestFirst);
    check(g, {{.path = "Clip3.mv13.box1.ax2", .shown = 0}});  // the axe's shadow went with it
    // After stepping back, the scene shows its own small pictures directly under mv13, separate
    // clips from those in box1 that were tapped. They must be hidden too, and the retired close-up
    // must no longer be clickable.
    ASSERT_TRUE(g.tap("Down_btn"));
    check(g, {{.path = "Clip3.mv13.milkcan1", .shown = 0},
              {.path = "Clip3.mv13.axe2", .shown = 0},
              {.path = "Clip3.mv13.bowl3", .shown = 0},
              {.path = "Clip3.mv13.steelhammer", .shown = 0},
              {.path = "Clip3.mv13", .clickable = 0}});
  }
}

// For each row, the store is set as if the needed tools had already been used. The pickup is then
// taken inside the close-up, and the close-up is opened a second time to see what it has become.
TEST(Pickups, ATakeInAReactionViewMovesItOnAndRetiresItsCloseUp) {
  struct Case {
    const char* name;
    const char* screen;
    const char* closeUp;
    // Writes the earlier tool uses straight into the store, so the row starts at the moment the
    // item lies free. The apple and the book need no tool, and their functions are empty.
    std::function<void()> uses;
    const char* pickup;
    int item;
    const char* labelAfter;
    // The element has the number of the close-up: 9 for mv9, 34 for mv34. The axe's row has 0
    // because mv17 still opens after the take and rests at "a4".
    int retired;                      // FrmArr element set by the take, 0 for none
    const char* companion = nullptr;  // a picture hidden with the pickup
  } cases[] = {
      {"grain bowl", "main", "Clip1.mv1", [] { setFlag(MyVar::BowlHitArr, 1), MyVar::sword_hitted = true; }, "bowl2",
       14, "a5", 1},
      {"icon box", "f1", "Clip2.mv7", [] { MyVar::rod_hitted = MyVar::bone1_hitted = true; }, "iconbox", 33, "a5", 7},
      {"hammer", "f1", "Clip2.mv9", [] { setFlag(MyVar::TrowelHitArr, 1); }, "hammer", 2, "a3", 9},
      {"axe", "f2", "Clip3.mv17", [] { setFlag(MyVar::HammerHitArr, 5), MyVar::hammer5_hitted = true; }, "axe1", 3,
       "a4", 0},
      {"fork", "f5", "Clip6.mv34", [] { MyVar::driller1_hitted = MyVar::magnet_hitted = true; }, "fork1", 18, "a6", 34},
      {"apple", "f3", "Clip4.mv28", [] {}, "apple1", 11, "", 28, "ap1"},
      {"book", "f4", "Clip5.mv31", [] {}, "book1", 7, "", 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness g;
    ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
    // Has to come after the new game has started and before the screen is entered, so that the
    // scene is built from these values.
    c.uses();
    enter(g, c.screen);
    ASSERT_TRUE(g.tap(c.closeUp));
    std::string view = std::string(c.closeUp) + ".box1";
    ASSERT_TRUE(g.tap(view + "." + c.pickup));
    EXPECT_EQ(g.ads().inventory().array, (std::vector<int>{c.item}));
    check(g, {{.path = view, .label = c.labelAfter}});
    // Uses gone() because the view has just changed its label, and the state it is in now need not
    // contain the pickup.
    EXPECT_TRUE(gone(g, view + "." + c.pickup));
    if (c.companion) {
      EXPECT_TRUE(gone(g, view + "." + c.companion));
    }
    if (c.retired) {
      EXPECT_TRUE(isFlagSet(MyVar::FrmArr, c.retired));
    }
    g.wait(kTakeMs);
    ASSERT_TRUE(g.tap("Down_btn"));
    // The second tap tells the two outcomes apart: a retired close-up stays in state 1, the closed
    // one, while the other opens again at the label the take left it on.
    ASSERT_TRUE(g.tap(c.closeUp));
    if (c.retired) check(g, {{.path = c.closeUp, .state = 1}});  // a retired close-up no longer opens
    else check(g, {{.path = view, .label = c.labelAfter}});
  }
}

// Each row writes a stage of progress into the store without playing it, then compares the small
// picture in the scene (`box`) and the enlarged view (`box1`) with the look that belongs to it. No
// time is advanced between showing and checking, so a view that first played its reaction would
// fail.
TEST(Pickups, AnObjectShownAgainShowsItsLatestLookAtOnce) {
  struct Case {
    const char* name;
    std::function<void()> store;
    const char* screen;
    // Null for rows that look at the scene alone; their `zoomed` list is then not used.
    const char* closeUp;
    std::vector<Expect> scene;   // the close-up closed
    std::vector<Expect> zoomed;  // after opening it
    // An extra condition on the store, for rows where showing the finished object must also set a
    // clue. The default holds trivially, so other rows can leave it out.
    std::function<bool()> also = [] { return true; };
  };
  const Case cases[] = {
      {"mound untouched",
       [] {},
       "f1",
       "Clip2.mv9",
       {{.path = "Clip2.mv9.box", .shown = 0}},
       {{.path = "Clip2.mv9.box1", .label = "a1"}}},
      {"mound dug, hammer still in it",
       [] { setFlag(MyVar::TrowelHitArr, 1); },
       "f1",
       "Clip2.mv9",
       {{.path = "Clip2.mv9.box", .shown = 1}, {.path = "Clip2.mv9.box.hammer", .shown = 1}},
       {{.path = "Clip2.mv9.box1", .label = "a3"}, {.path = "Clip2.mv9.box1.hammer", .shown = 1, .clickable = 1}}},
      {"mound dug, hammer taken",
       [] { setFlag(MyVar::TrowelHitArr, 1), MyVar::hammerNum = 1; },
       "f1",
       "Clip2.mv9",
       {{.path = "Clip2.mv9.box.hammer", .shown = 0}},
       {{.path = "Clip2.mv9.box1", .label = "a3"}, {.path = "Clip2.mv9.box1.hammer", .shown = 0}}},
      {"bowl set under the sack",
       [] { setFlag(MyVar::BowlHitArr, 1); },
       "main",
       "Clip1.mv1",
       {{.path = "Clip1.mv1.box", .state = 2}},
       {{.path = "Clip1.mv1.box1", .label = "a2"}}},
      {"sack cut, grain bowl taken",
       [] { setFlag(MyVar::BowlHitArr, 1), MyVar::sword_hitted = true, setFlag(MyVar::BowlTakeArr, 2); },
       "main",
       "Clip1.mv1",
       {{.path = "Clip1.mv1.box", .state = 3}, {.path = "Clip1.mv1.box.bowl2", .shown = 0}},
       {{.path = "Clip1.mv1.box1", .label = "a5"}}},
      {"cabinet locked",
       [] { MyVar::lock1_hitted = true; },
       "f1",
       "Clip2.mv6",
       {{.path = "Clip2.mv6.box", .state = 2}},
       {{.path = "Clip2.mv6.box1", .label = "a3"}},
       [] { return MyVar::ColorClue; }},
      {"kennel cleared, dog fed",
       [] { MyVar::rod_hitted = MyVar::bone1_hitted = true; },
       "f1",
       "Clip2.mv7",
       {{.path = "Clip2.mv7.box", .label = "a5"}, {.path = "Clip2.mv7.box.iconbox", .shown = 1}},
       {{.path = "Clip2.mv7.box1", .label = "a5"}, {.path = "Clip2.mv7.box1.iconbox", .clickable = 1}}},
      {"kennel emptied",
       [] { MyVar::rod_hitted = MyVar::bone1_hitted = true, MyVar::iconboxNum = 1; },
       "f1",
       "Clip2.mv7",
       {{.path = "Clip2.mv7.box.iconbox", .shown = 0}},
       {{.path = "Clip2.mv7.box1.iconbox", .shown = 0}}},
      {"eggs laid, one taken",
       [] { setFlag(MyVar::BowlHitArr, 2), setFlag(MyVar::EggTakeArr, 2); },
       "f1",
       nullptr,
       {{.path = "Clip2.mv8.box", .state = 2},
        {.path = "Clip2.mv8.box.egg1", .shown = 1},
        {.path = "Clip2.mv8.box.egg2", .shown = 0}},
       {}},
      {"straw laid",
       [] { MyVar::ricestraw_hitted = true; },
       "f1",
       nullptr,
       {{.path = "Clip2.mv10.box", .state = 2}},
       {}},
      {"milk can behind the door taken",
       [] { MyVar::ricestraw_hitted = true, setFlag(MyVar::MilkcanHitArr, 1), setFlag(MyVar::MilkcanTakeArr, 2); },
       "f1",
       nullptr,
       {{.path = "Clip2.mv10.box", .state = 3}, {.path = "Clip2.mv10.box.milkcan2", .shown = 0}},
       {}},
      {"crate broken open, axe taken: no second hammer",
       [] { setFlag(MyVar::HammerHitArr, 5), MyVar::hammer5_hitted = true, setFlag(MyVar::AxeTakeArr, 1); },
       "f2",
       "Clip3.mv17",
       {{.path = "Clip3.mv17.box", .state = 2}, {.path = "Clip3.mv17.box.axe1", .shown = 0}},
       {{.path = "Clip3.mv17.box1", .label = "a4"}}},
      {"log split",
       [] {
         // The stages build on each other, so the earlier uses and the taken axe are repeated
         // here. Without AxeHitArr element 1 this is the row above, state 2 and "a4"; with it the
         // box rests in state 3 and the view at "a6".
         setFlag(MyVar::HammerHitArr, 5), MyVar::hammer5_hitted = true, setFlag(MyVar::AxeTakeArr, 1),
                                          setFlag(MyVar::AxeHitArr, 1);
       },
       "f2",
       "Clip3.mv17",
       {{.path = "Clip3.mv17.box", .state = 3}},
       {{.path = "Clip3.mv17.box1", .label = "a6"}},
       [] { return MyVar::WoodClue; }},
      {"flowers cut",
       [] { setFlag(MyVar::ScissorsHitArr, 1); },
       "f2",
       nullptr,
       {{.path = "Clip3.mv18.box", .shown = 0}},
       {}},
      {"vine cut, one bunch taken",
       [] { setFlag(MyVar::ScissorsHitArr, 2), setFlag(MyVar::GrapesTakeArr, 1); },
       "f2",
       nullptr,
       {{.path = "Clip3.mv19.box", .state = 2},
        {.path = "Clip3.mv19.box.grape1", .shown = 0},
        {.path = "Clip3.mv19.box.grape2", .shown = 1}},
       {}},
      {"first bed grown",
       [] {
         // The indexes differ by tool: this bed has element 1 for the fork and the seed box, but
         // element 2 for the kettle, which goes with kettle2_hitted.
         setFlag(MyVar::ForkHitArr, 1), setFlag(MyVar::SeedboxHitArr, 1), setFlag(MyVar::KettleHitArr, 2);
         MyVar::fork1_hitted = MyVar::kettle2_hitted = true;
       },
       "f2",
       "Clip3.mv20",
       {{.path = "Clip3.mv20.box", .label = "a7"}},
       {{.path = "Clip3.mv20.box1", .label = "a7"}},
       [] { return MyVar::LeafClue1 && !MyVar::LeafClue2; }},
      {"second bed sown",
       [] { setFlag(MyVar::ForkHitArr, 2), setFlag(MyVar::SeedboxHitArr, 2), MyVar::fork2_hitted = true; },
       "f2",
       "Clip3.mv21",
       {{.path = "Clip3.mv21.box", .label = "a5"}, {.path = "Clip3.mv22.box", .label = "a1"}},
       {{.path = "Clip3.mv21.box1", .label = "a5"}}},
      {"second peg driven in",
       [] { setFlag(MyVar::HammerHitArr, 2), MyVar::hammer2_hitted = true; },
       "f3",
       "Clip4.mv26",
       {{.path = "Clip4.mv26.box.hammer2", .label = "a3"}, {.path = "Clip4.mv26.box.hammer1", .label = "a1"}},
       {{.path = "Clip4.mv26.hammer2", .label = "a3"}, {.path = "Clip4.mv26.hammer1", .label = "a1"}}},
      {"apple taken",
       [] { MyVar::apple1Num = 1, setFlag(MyVar::FrmArr, 28); },
       "f3",
       nullptr,
       {{.path = "Clip4.mv28.apple1", .shown = 0}, {.path = "Clip4.mv28", .clickable = 0}},
       {}},
      {"stone broken",
       [] { MyVar::steelhammer_hitted = true; },
       "f4",
       "Clip5.mv29",
       {{.path = "Clip5.mv29.box", .state = 2}},
       {{.path = "Clip5.mv29.box1", .label = "a3"}},
       [] { return MyVar::SymbolClue; }},
      {"book taken",
       [] { MyVar::book1Num = 1, setFlag(MyVar::FrmArr, 31); },
       "f4",
       nullptr,
       {{.path = "Clip5.mv31.book1", .shown = 0}, {.path = "Clip5.mv31", .clickable = 0}},
       {}},
      {"well drilled",
       [] { MyVar::driller1_hitted = true; },
       "f5",
       "Clip6.mv34",
       {{.path = "Clip6.mv34.box", .state = 2}},
       {{.path = "Clip6.mv34.box1", .label = "a3"}}},
      {"fork drawn out and taken",
       [] { MyVar::driller1_hitted = MyVar::magnet_hitted = true, MyVar::fork1Num = 1; },
       "f5",
       "Clip6.mv34",
       {{.path = "Clip6.mv34.box", .state = 3}, {.path = "Clip6.mv34.box.fork1", .shown = 0}},
       {{.path = "Clip6.mv34.box1", .label = "a6"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness g;
    ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
    // The order matters: starting the game, then changing the store, then entering the screen. The
    // scene is checked before the close-up is opened, since opening it changes what is shown.
    c.store();
    enter(g, c.screen);
    check(g, c.scene);
    if (c.closeUp) {
      ASSERT_TRUE(g.tap(c.closeUp));
      check(g, c.zoomed);
    }
    // Read last, after the close-up has been opened if the row has one, so a clue given by either
    // way of showing the object counts.
    EXPECT_TRUE(c.also());
    EXPECT_TRUE(g.ads().inventory().array.empty());  // no tool was answered twice, nothing appeared in the strip
  }
}

// HammerHitArr says that peg 2 was struck, but hammer2_hitted was never set: the use is recorded
// and its end is not. Opening the close-up in the continued game has to finish it, which turns the
// strip from {1} into {2, 1}.
TEST(Pickups, AUseSavedBeforeItsReturnBringsTheToolBackOnceInTheContinuedGame) {
  GameHarness g;
  // The hammer struck the second peg and the game went to the background before the peg came to rest.
  ASSERT_EQ(g.run(GameHarness::newGame() + "set hammerNum 1\nset HammerHitArr [\"\", \"false\", \"true\", \"false\", "
                                           "\"false\", \"false\"]\nset TrowelTakeArr [\"\", \"true\", \"false\"]\n"
                                           "set Ads.array [1]\ndeactivate\n"),
            0)
      << g.output();
  // A second run on the same harness, going through the splash again and then tapping loadbtn to
  // continue the game left by the first script.
  ASSERT_EQ(g.run(kSplash + "tap loadbtn\n"), 0) << g.output();
  Ads& a = g.ads();
  enter(g, "f3");
  // The first visit must bring the hammer back. The second must leave the strip as it is, because
  // a repeated return would give {2, 2, 1}.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    ASSERT_TRUE(g.tap("Clip4.mv26"));
    g.wait(kReturnMs);
    EXPECT_EQ(a.inventory().array, (std::vector<int>{2, 1}));
    ASSERT_TRUE(g.tap("Down_btn"));
  }
  // Nothing in this test sets the flag, so it shows that the return itself completed the use; that
  // is what keeps later visits from repeating it.
  EXPECT_TRUE(MyVar::hammer2_hitted);
}

// The bowl's badge climbs one state per use, and the uses add up: milk alone gives 2, milk and cup
// 3, and the thermometre on top of both 4. The apple has just two states, and neither object may
// affect the other's badge.
TEST(Pickups, TheConditionBadgesOfTheAppleAndTheBowlFollowTheStore) {
  struct Case {
    const char* name;
    std::function<void()> store;
    int apple, bowl;  // badge states of md11 and md22
  } cases[] = {
      {"untouched", [] {}, 1, 1},
      {"apple cut", [] { MyVar::knife_hitted = true; }, 2, 1},
      {"milk in the bowl", [] { setFlag(MyVar::MilkcanHitArr, 2); }, 1, 2},
      {"water on the milk", [] { setFlag(MyVar::MilkcanHitArr, 2), MyVar::cup_hitted = true; }, 1, 3},
      {"warmed", [] { setFlag(MyVar::MilkcanHitArr, 2), MyVar::cup_hitted = MyVar::thermometre_hitted = true; }, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness g;
    ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
    c.store();
    for (int item : {11, 22}) {  // the badge is rebuilt each time its icon shows its normal look
      g.ads().icon(item)->gotoAndStop(2);
      g.ads().icon(item)->gotoAndStop(1);
    }
    check(g, {{.path = "pannals.content.md11.bb", .state = c.apple},
              {.path = "pannals.content.md22.bb", .state = c.bowl}});
  }
}

// Here the badge is not refreshed by hand as in the test above: loading the game must by itself
// show state 2 from the saved knife_hitted.
TEST(Pickups, TheCutAppleStaysCutInAContinuedGame) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame() + "set knife_hitted true\nset Ads.array [11]\ndeactivate\n"), 0) << g.output();
  ASSERT_EQ(g.run(kSplash + "tap loadbtn\n"), 0) << g.output();
  check(g, {{.path = "pannals.content.md11.bb", .state = 2}});
}

// The whole road of the hammer through the script driver: the trowel from "main" digs the mound of mv9,
// the hammer found there strikes the four pegs of mv26, and each strike hands it back.
TEST(Pickups, TheTrowelFindsTheHammerAndFourStrikesGiveTheSizeClue) {
  // One Right_btn leads from "main" to "f1", where the mound is. After closing it, two more lead
  // past "f2" to "f3" with the pegs. The waits after the two takes equal kTakeMs, so the item has
  // landed before it is needed.
  std::string script = GameHarness::newGame() +
                       "tap Clip1.trowel1\nwait 1100\n"
                       "tap Right_btn\ntap Clip2.mv9\n"
                       "drag pannals.content.md1 Clip2.mv9.box1.mchit1\nwait 1300\n"
                       "tap Clip2.mv9.box1.hammer\nwait 1100\n"
                       "tap Down_btn\ntap Right_btn\ntap Right_btn\ntap Clip4.mv26\n";
  // Each strike drags the same icon, md2, so strike k + 1 works only if strike k has returned the
  // hammer within its wait. The clue is read after each one, giving replies 0 to 3.
  for (int k = 1; k <= 4; ++k)
    script += "drag pannals.content.md2 Clip4.mv26.hammer" + std::to_string(k) + ".mchit1\nwait 1000\nget SizeClue\n";
  script += "get Ads.array\nget HammerHitArr\nget FrmArr\n";
  GameHarness g;
  ASSERT_EQ(g.run(script), 0) << g.output();
  auto r = g.replies();
  // Four clue readings and the three values asked for at the end make seven. Stopping here on any
  // other number keeps the fixed indexes below in range and matched to their questions.
  ASSERT_EQ(r.size(), 7u) << g.output();
  // The clue must not come early: it stays false after strikes 1 to 3 and turns true with the
  // fourth.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(r[size_t(k)]["value"], false) << "after strike " << k + 1;
  EXPECT_EQ(r[3]["value"], true);
  EXPECT_EQ(r[4]["value"], nlohmann::json::array({2}));  // the trowel is used up, the hammer is back
  // Peg k is element k, and element 0 is not used for a peg. Element 5 belongs to the crate of
  // mv17, which this script never touches, so it stays "false".
  EXPECT_EQ(r[5]["value"], nlohmann::json::parse(R"(["", "true", "true", "true", "true", "false"])"));
  EXPECT_EQ(r[6]["value"][9], "true");  // the mound's close-up retired with the hammer's take
}

}  // namespace
}  // namespace bg::test
