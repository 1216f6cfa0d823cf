// Walking between the scenes and opening and closing close-ups, on the real game.
#include <gtest/gtest.h>

#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

// Starts a new game, changes scenes or taps clips by name, then reads the clips and the MyVar
// globals to see what changed. The tests compare the visible arrows as one string, so an arrow
// that should be hidden fails the check as surely as a missing one. With Right_btn and Left_btn
// showing, the string is "Right Left ": the order is fixed by the list, not by the screen, and a
// space follows each name.
std::string arrowsShown(GameHarness& g) {
  std::string s;
  for (const char* a : {"Right_btn", "Left_btn", "Up_btn", "Down_btn"})
    if (g.shown(a)) s += std::string(a).substr(0, std::string(a).find('_')) + " ";
  return s;
}

TEST(Scenes, EachSceneOffersTheArrowsOfTheSceneGraph) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  struct Case {
    const char* scene;
    const char* arrows;
    const char* right;  // where Right leads ("" stays)
    const char* left;
  } cases[] = {{"main", "Right ", "f1", ""}, {"f1", "Right Left ", "f2", "main"}, {"f2", "Right Left ", "f3", "f1"},
               {"f3", "Left ", "", "f2"},    {"f4", "Right Left ", "f5", "f3"},   {"f5", "Left ", "", "f4"}};
  for (const auto& c : cases) {
    g.ads().gotoScreen(c.scene);
    EXPECT_EQ(arrowsShown(g), c.arrows) << c.scene;
    for (auto [arrow, to] : {std::pair{"Right_btn", c.right}, std::pair{"Left_btn", c.left}}) {
      // The scene is set again before each tap, because the Right tap may have left it. The tap's
      // own result is not asserted: for an empty target the arrow is hidden and only staying put
      // matters.
      g.ads().gotoScreen(c.scene);
      g.tap(arrow);
      EXPECT_EQ(g.ads().currentLabel(), *to ? to : c.scene) << c.scene << " " << arrow;
    }
  }
}

TEST(Scenes, ACloseUpOpensZoomedWithOnlyDownAndClosesBackToItsPlace) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame() + "tap Right_btn\n"), 0) << g.output();  // f1: mv6..mv12
  Clip& container = *g.ads().child("Clip2");
  Clip* mv9 = container.child("mv9");
  ASSERT_TRUE(mv9);
  // Opening moves the clip to the front of its container, so its index is kept here to check that
  // closing puts it back.
  int place = container.childIndex(mv9);
  EXPECT_TRUE(mv9->buttonMode());
  ASSERT_TRUE(g.tap("Clip2.mv9"));
  EXPECT_EQ(mv9->currentFrame(), 2);
  EXPECT_EQ(container.childIndex(mv9), int(container.numChildren()) - 1);  // in front
  EXPECT_EQ(arrowsShown(g), "Down ");
  EXPECT_EQ(MyVar::TopCount, 9);
  EXPECT_TRUE(MyVar::downPressed);
  EXPECT_EQ(MyVar::cframe, 5);

  ASSERT_TRUE(g.tap("Down_btn"));
  EXPECT_EQ(mv9->currentFrame(), 1);
  EXPECT_EQ(container.childIndex(mv9), place);
  EXPECT_EQ(arrowsShown(g), "Right Left ");
  EXPECT_EQ(MyVar::TopCount, 0);
  EXPECT_TRUE(mv9->buttonMode());  // clickable again
}

TEST(Scenes, RetiredCloseUpsAndCloseUpsNotInTheirFirstStateCannotBeOpened) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  setFlag(MyVar::FrmArr, 2);
  g.ads().gotoScreen("f1");
  // The flag alone does not change a container already built; leaving "main" and returning makes
  // the new one read it. Only mv2 is retired, and mv1 stays clickable.
  g.ads().gotoScreen("main");  // the container is built afresh
  Clip* mv2 = g.ads().find("Clip1.mv2");
  ASSERT_TRUE(mv2);
  EXPECT_FALSE(mv2->buttonMode());
  g.tap("Clip1.mv2");
  EXPECT_EQ(mv2->currentFrame(), 1);
  EXPECT_EQ(MyVar::TopCount, 0);
  EXPECT_TRUE(g.ads().find("Clip1.mv1")->buttonMode());
}

TEST(Scenes, EveryCloseUpOpensAndCloses) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  const char* scenes[] = {"main", "f1", "f2", "f3", "f4", "f5"};
  // Seven entries for six scenes: the last, 40, only ends the final range. For s = 1 the loop
  // covers mv6 to mv12 in Clip2, for s = 5 mv34 to mv39 in Clip6.
  const int first[] = {1, 6, 13, 24, 29, 34, 40};
  for (int s = 0; s < 6; ++s) {
    g.ads().gotoScreen(scenes[s]);
    std::string container = "Clip" + std::to_string(s + 1);
    for (int k = first[s]; k < first[s + 1]; ++k) {
      std::string mv = container + ".mv" + std::to_string(k);
      ASSERT_TRUE(g.tap(mv)) << mv;
      EXPECT_EQ(g.ads().find(mv)->currentFrame(), 2) << mv;
      EXPECT_EQ(MyVar::TopCount, k);
      ASSERT_TRUE(g.tap("Down_btn")) << mv;
      EXPECT_EQ(g.ads().find(mv)->currentFrame(), 1) << mv;
    }
  }
}

}  // namespace
}  // namespace bg::test
