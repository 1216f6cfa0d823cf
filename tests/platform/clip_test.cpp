// Rules of clips: states and labels, scripts, spans of children, jump chains, lookup and stacking.
#include "platform/clip/clip.h"

#include <gtest/gtest.h>

#include "tests/platform/runtime_fixture.h"

namespace bg::test {
namespace {

// Jumps the clips of a small fixture stage between states and checks what each jump leaves behind:
// the current state and label, the children present, their stacking and bounds. The fixture's log
// collects a "name:state" entry for each script run, and its hook is called from inside those
// scripts, so a test can jump or look around in the middle of one. Tests bring a clip to its
// starting state first and clear the log after that, so that only the jumps under test are
// compared. Time moves only through `advanceMs`.
TEST(ClipStates, LabelIsTheLastLabelAtOrBeforeTheState) {
  RuntimeFixture f;
  Clip& box = f.at("box");
  struct Case {
    int state;
    const char* label;
  } cases[] = {{1, "a1"}, {2, "a1"}, {3, "a3"}, {4, "a3"}, {5, "a5"}, {8, "a5"}, {9, "a9"}, {10, "a9"}};
  // State 8 still reads "a5", because the next label, "a9", starts one state later.
  for (auto c : cases) {
    box.gotoAndStop(c.state);
    EXPECT_EQ(box.currentLabel(), c.label) << "state " << c.state;
  }
}

TEST(ClipStates, ShowingAStateRunsItsScriptOncePlayingOnFromItDoesNot) {
  RuntimeFixture f;
  Clip& box = f.at("box");
  f.log.clear();
  box.gotoAndStop(3);
  box.gotoAndStop(3);
  // Starts playback from the state already shown, so the clip begins to play but the log gains no
  // second "box:3".
  box.gotoAndPlay(3);
  EXPECT_EQ(f.log, (std::vector<std::string>{"box:3"}));
  EXPECT_TRUE(box.isPlaying());
  box.gotoAndPlay("a5");
  EXPECT_EQ(f.log.back(), "box:5");
}

TEST(ClipStates, UnknownStatesAndLabelsChangeNothing) {
  RuntimeFixture f;
  Clip& box = f.at("box");
  box.gotoAndStop(4);
  f.log.clear();
  // States count from 1 and box has 10, so 0 and 11 are the nearest values outside the range on
  // either side.
  EXPECT_FALSE(box.gotoAndStop(0));
  EXPECT_FALSE(box.gotoAndStop(11));
  EXPECT_FALSE(box.gotoAndPlay("nope"));
  EXPECT_EQ(box.currentFrame(), 4);
  EXPECT_TRUE(f.log.empty());
}

TEST(ClipStates, NextStateNeverWrapsAndPlayingStopsAtTheLast) {
  RuntimeFixture f;
  Clip& box = f.at("box");
  box.gotoAndStop(10);
  f.log.clear();
  box.nextFrame();
  EXPECT_EQ(box.currentFrame(), 10);
  EXPECT_TRUE(f.log.empty());

  // Showing state 8 logs at once; two ticks then reach 10. A second holds 30 ticks, far more than
  // needed, so a wrap to state 1 would show up in the log.
  box.gotoAndPlay(8);
  f.advanceMs(1000);
  EXPECT_EQ(box.currentFrame(), 10);
  EXPECT_FALSE(box.isPlaying());
  EXPECT_EQ(f.log, (std::vector<std::string>{"box:8", "box:9", "box:10"}));
}

TEST(ClipStates, PlayingAdvancesOneStatePerTickOfTheClipRate) {
  RuntimeFixture f;
  Clip& box = f.at("box");
  box.gotoAndPlay(1);
  // The second call must replace the first playback and not add to it: three ticks from state 2
  // give 5, whereas two advances per tick would go further.
  box.gotoAndPlay(2);
  // 30 ticks a second: tick k at k/30 s. After 100 ms three ticks have passed (33.3, 66.7, 100 ms).
  f.advanceMs(100);
  EXPECT_EQ(box.currentFrame(), 5);
}

TEST(ClipChildren, SpansBuildChildrenAfreshAndDiscardThemOnLeaving) {
  RuntimeFixture f;
  Clip* root = f.stage->root();
  Clip* box = root->child("box");
  ASSERT_TRUE(box);
  box->gotoAndStop(7);
  // The raw `box` pointer is not usable once the clip is discarded. The ClipRef turns false at
  // that point, so it is what gets checked after "three".
  ClipRef boxRef = box->ref();
  EXPECT_FALSE(root->child("late"));

  root->gotoAndStop("two");  // box stays (span 1-2), late arrives
  EXPECT_EQ(root->child("box"), box);
  // State 7 serves as a mark: it survives while box stays in its span, and a rebuilt box is back
  // at 1.
  EXPECT_EQ(box->currentFrame(), 7);
  ASSERT_TRUE(root->child("late"));
  EXPECT_EQ(root->child("late")->currentFrame(), 1);

  root->gotoAndStop("three");  // box leaves
  EXPECT_FALSE(root->child("box"));
  EXPECT_FALSE(boxRef);

  root->gotoAndStop("one");  // box comes back new, in its first state
  ASSERT_TRUE(root->child("box"));
  EXPECT_EQ(root->child("box")->currentFrame(), 1);
  EXPECT_FALSE(root->child("late"));
}

TEST(ClipChildren, AChildRunsItsFirstScriptBeforeTheParentsScriptAndTheParentFindsIt) {
  RuntimeFixture f;
  bool parentFoundLate = false;
  // Set before the jump because it runs during root's own script, which is the moment when the new
  // children must already be found.
  f.hook = [&](Clip& c, int s) {
    if (c.name() == "root" && s == 2) parentFoundLate = c.child("late") && c.child("late")->child("inner");
  };
  f.log.clear();
  f.stage->root()->gotoAndStop(2);
  EXPECT_EQ(f.log, (std::vector<std::string>{"inner:1", "late:1", "root:2"}));
  EXPECT_TRUE(parentFoundLate);
}

TEST(ClipChildren, StackingFollowsTheDefinitionsAndCanBeChanged) {
  RuntimeFixture f;
  Clip* root = f.stage->root();
  root->gotoAndStop(2);
  auto order = [&] {
    std::string s;
    for (size_t i = 0; i < root->numChildren(); ++i) s += root->childAt(i)->name() + " ";
    return s;
  };
  EXPECT_EQ(order(), "box late ring anim ");
  root->bringToFront(root->child("box"));
  EXPECT_EQ(order(), "late ring anim box ");
  // Box moves from index 3 to 1; `late` keeps 0, while `ring` and `anim` each shift up by one.
  root->setChildIndex(root->child("box"), 1);
  EXPECT_EQ(order(), "late box ring anim ");
}

TEST(ClipChildren, KeyframesAnimateChildPlacement) {
  RuntimeFixture f;
  Clip& anim = f.at("anim");
  EXPECT_TRUE(anim.isPlaying());
  EXPECT_DOUBLE_EQ(f.at("anim.mover").x(), 0);
  anim.gotoAndStop(3);
  EXPECT_DOUBLE_EQ(f.at("anim.mover").x(), 20);
  EXPECT_TRUE(f.at("anim.mover").visible());
  anim.gotoAndStop(5);
  EXPECT_DOUBLE_EQ(f.at("anim.mover").x(), 40);
  EXPECT_FALSE(f.at("anim.mover").visible());
}

TEST(ClipScripts, AJumpChainSettlesInOneGoRunningEachScriptOnceInOrder) {
  RuntimeFixture f;
  Clip& box = f.at("box");
  std::vector<std::string> after;
  // Each jump made here runs the target's script before it returns. The script of state 1 is
  // therefore still open while 3 and 5 run, and it resumes last, with the clip already at 5; that
  // is why `after` lists a3 before a1.
  f.hook = [&](Clip& c, int s) {
    if (c.name() != "box") return;
    if (s == 1) {
      c.gotoAndStop("a3");
      after.push_back("a1 done at " + std::to_string(c.currentFrame()));
    } else if (s == 3) {
      c.gotoAndStop("a5");
      after.push_back("a3 done at " + std::to_string(c.currentFrame()));
    }
  };
  // Moves off state 1 first, since jumping to the state already shown would run no script and the
  // chain would not start.
  box.gotoAndStop(2);
  f.log.clear();
  box.gotoAndStop("a1");
  EXPECT_EQ(f.log, (std::vector<std::string>{"box:1", "box:3", "box:5"}));
  EXPECT_EQ(after, (std::vector<std::string>{"a3 done at 5", "a1 done at 5"}));
  EXPECT_EQ(box.currentFrame(), 5);
}

TEST(ClipScripts, AScriptThatDiscardsItsOwnClipIsSafe) {
  RuntimeFixture f;
  f.hook = [&](Clip& c, int s) {
    // Root's state "three" has no box, so box is discarded while its own script and the
    // `gotoAndStop` that started it are still on the stack. The clip has to outlive that call.
    if (c.name() == "box" && s == 4) c.stage().root()->gotoAndStop("three");
  };
  f.at("box").gotoAndStop(4);
  EXPECT_FALSE(f.stage->root()->child("box"));
  f.stage->collect();
}

TEST(ClipLookup, DotPathsFindDescendantsAndAFailureNamesThePathAndWhere) {
  RuntimeFixture f;
  EXPECT_EQ(f.stage->find("box.inner")->name(), "inner");
  std::string why;
  EXPECT_EQ(f.stage->find("box.nothing", &why), nullptr);
  EXPECT_NE(why.find("box.nothing"), std::string::npos) << why;
  EXPECT_NE(why.find("below 'box'"), std::string::npos) << why;
  // A name assembled at run time has a different address from any literal, so the lookup must
  // compare the text.
  std::string n = "in" + std::string("ner");  // names built at run time
  EXPECT_TRUE(f.at("box").child(n));
}

TEST(ClipDisplay, BoundsFollowPositionScaleAndVisibility) {
  RuntimeFixture f;
  Clip& box = f.at("box");
  Rect b = box.bounds();
  EXPECT_DOUBLE_EQ(b.x, 100);
  EXPECT_DOUBLE_EQ(b.w, 50);
  box.setScale(2);
  b = box.bounds();
  EXPECT_DOUBLE_EQ(b.w, 100);
  EXPECT_DOUBLE_EQ(f.at("box.inner").bounds().x, 140);  // 100 + 20 * 2
  // Back to scale 1 so that the rotated box is 50 wide again. A quarter turn about its position at
  // x 100 swings the picture to the left, covering 50 to 100; the sine and cosine are rounded,
  // hence the tolerance.
  box.setScale(1);
  box.setRotation(90);
  b = box.bounds();
  EXPECT_NEAR(b.x, 50, 1e-9);
  EXPECT_NEAR(b.h, 50, 1e-9);
}

}  // namespace
}  // namespace bg::test
