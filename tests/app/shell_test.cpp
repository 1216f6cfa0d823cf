// The screens, the once-only set-up and the lifecycle on the real game: menu, Play, Continue, the final
// page, play again, leaving and coming back.
#include <gtest/gtest.h>

#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

const std::string kSplash = "wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\nwait 0\n";

TEST(Shell, TheSplashEndsOnTheMenuAndAFirstStartOffersNoContinue) {
  GameHarness g;
  ASSERT_EQ(g.run(kSplash + "tap loadbtn\n"), 0) << g.output();
  EXPECT_EQ(g.ads().currentLabel(), "playpage");
  EXPECT_EQ(g.ads().child("loadbtn")->currentFrame(), 1);
  EXPECT_FALSE(g.ads().child("loadbtn")->buttonMode());
}

TEST(Shell, PlayClearsTheSaveSoLeavingOnTheInstructionsLeavesNone) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame() + "wait 2000\ndeactivate\n"), 0);  // a game saved in "main"
  ASSERT_EQ(g.run(kSplash), 0);
  ASSERT_EQ(g.ads().child("loadbtn")->currentFrame(), 2);
  ASSERT_EQ(g.run(kSplash + "tap play_btn\ndeactivate\n"), 0);  // Play, then away from the instructions
  ASSERT_EQ(g.run(kSplash), 0);
  EXPECT_EQ(g.ads().child("loadbtn")->currentFrame(), 1);
}

TEST(Shell, LeavingFromTheMenuKeepsThePreviousSave) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame() + "wait 2000\ndeactivate\n"), 0);
  ASSERT_EQ(g.run(kSplash + "deactivate\nactivate\n"), 0);
  ASSERT_EQ(g.run(kSplash), 0);
  EXPECT_EQ(g.ads().child("loadbtn")->currentFrame(), 2);
}

TEST(Shell, ContinueRestoresTheSceneTheOpenCloseUpTheClockAndTheScore) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame() + "tap Right_btn\ntap Clip2.mv9\nwait 5000\ndeactivate\n"), 0);
  EXPECT_EQ(g.ads().clock().timerunss(), 5);
  // The end of a script ends the run as the process would (a deactivation), so what must be seen while
  // the game is in front is asked inside the script.
  ASSERT_EQ(g.run(kSplash + "tap loadbtn\nwait 500\nget Ads.score\nwait 1000\nget Ads.score\n"), 0) << g.output();
  auto r = g.replies();
  ASSERT_EQ(r.size(), 2u) << g.output();
  EXPECT_EQ(r[0]["value"], 35);
  EXPECT_EQ(r[1]["value"], 42);  // counts on from the saved seconds
  Ads& a = g.ads();
  EXPECT_EQ(a.currentLabel(), "f1");
  EXPECT_EQ(a.clock().timerunss(), 6);
  EXPECT_TRUE(a.once);  // the once-only set-up ran again
  EXPECT_TRUE(g.host().scheduler().active(a.clock().gid()));
  Clip* mv9 = a.find("Clip2.mv9");
  ASSERT_TRUE(mv9);
  EXPECT_EQ(mv9->currentFrame(), 2);
  EXPECT_EQ(a.child("Clip2")->childIndex(mv9), int(a.child("Clip2")->numChildren()) - 1);
  EXPECT_TRUE(g.shown("Down_btn"));
  EXPECT_FALSE(g.shown("Right_btn"));
  ASSERT_TRUE(g.tap("Down_btn"));
  EXPECT_EQ(mv9->currentFrame(), 1);
  EXPECT_TRUE(g.shown("Right_btn"));
}

TEST(Shell, AWonGameContinuesToTheFinalPageAndPlayAgainStartsAfresh) {
  GameHarness g;
  // A restored game whose exit door is open goes from its scene straight to the final page.
  ASSERT_EQ(g.run(GameHarness::newGame() + "wait 3000\nset KeyHitArr [\"\", \"false\", \"true\"]\ndeactivate\n"), 0);
  ASSERT_EQ(g.run(kSplash + "tap loadbtn\n"), 0) << g.output();
  EXPECT_EQ(g.ads().currentLabel(), "finalpages");
  EXPECT_EQ(g.ads().child("total_txt")->text(), "21");
  EXPECT_FALSE(g.host().scheduler().active(g.ads().clock().gid()));
  // Saved there, it continues there with its score.
  ASSERT_EQ(g.run(kSplash + "tap loadbtn\nwait 2000\ndeactivate\n"), 0);
  ASSERT_EQ(g.run(kSplash + "tap loadbtn\n"), 0);
  EXPECT_EQ(g.ads().currentLabel(), "finalpages");
  EXPECT_EQ(g.ads().child("total_txt")->text(), "21");

  ASSERT_TRUE(g.tap("again_btn"));
  Ads& a = g.ads();
  EXPECT_EQ(a.currentLabel(), "playpage");
  EXPECT_EQ(a.clock().score(), 0);
  EXPECT_EQ(a.clock().timerunss(), 0);
  EXPECT_FALSE(a.once);
  EXPECT_FALSE(isFlagSet(MyVar::KeyHitArr, 2));
  EXPECT_EQ(MyVar::lastFrame, 0);
  EXPECT_EQ(a.child("loadbtn")->currentFrame(), 1);  // the record was cleared
  ASSERT_TRUE(g.tap("play_btn"));
  ASSERT_TRUE(g.tap("next_btns"));
  EXPECT_TRUE(a.once);
  EXPECT_TRUE(g.host().scheduler().active(a.clock().gid()));
  g.wait(2000);
  EXPECT_EQ(a.clock().score(), 14);
}

TEST(Shell, TheClockWaitsWhileTheAppIsInTheBackground) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame() +
                  "wait 2000\ndeactivate\nwait 5000\nget Ads.timerunss\nactivate\nwait 1000\nget Ads.timerunss\n"),
            0);
  auto r = g.replies();
  ASSERT_EQ(r.size(), 2u) << g.output();
  EXPECT_EQ(r[0]["value"], 2);
  EXPECT_EQ(r[1]["value"], 3);
}

TEST(Shell, InputBlockingSwitchesTheWholeRootViewLastCallWins) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0);
  Ads& a = g.ads();
  a.DisabledFunc();
  a.DisabledFunc();
  g.tap("Right_btn");
  EXPECT_EQ(a.currentLabel(), "main");
  a.EnabledFunc();
  g.tap("Right_btn");
  EXPECT_EQ(a.currentLabel(), "f1");
}

}  // namespace
}  // namespace bg::test
