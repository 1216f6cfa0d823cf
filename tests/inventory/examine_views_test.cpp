// The apple and bowl views of the examine panel on the shipped assets: the knife and the lens dropped on
// the open apple, and the milk can, cup and thermometre on the bowl, through the real game's strip and
// drop rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

constexpr int kApple = 11, kBowl = 22, kKnife = 38, kLens = 5;
constexpr int kApplePanel = 4, kBowlPanel = 5;
constexpr double kStateMs = 1000.0 / 30;
constexpr double kReturnMs = 300;  // a returning tool's flight into slot 0
constexpr double kFingerPx = 48;   // the smallest drop target a fingertip hits

bool held(Ads& a, int item) { return std::ranges::count(a.inventory().array, item) == 1; }

// Presses the icon of `item`, carries it in steps to the centre of the clip at `target` and lets go.
void drop(GameHarness& g, int item, const std::string& target) {
  Stage& st = g.host().stage();
  Clip* icon = g.ads().icon(item);
  Clip* to = st.find(target);
  ASSERT_TRUE(icon && to) << target;
  Point from = icon->bounds().center(), end = to->bounds().center();
  st.pointerMove(from);
  st.pointerDown(from);
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i)
    st.pointerMove({from.x + (end.x - from.x) * i / kSteps, from.y + (end.y - from.y) * i / kSteps});
  st.pointerUp(end);
  st.collect();
}

// A new game in "main" holding `items`, with the panel open on `examined`.
Clip& openPanel(GameHarness& g, std::vector<int> items, int examined) {
  EXPECT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  Ads& a = g.ads();
  a.inventory().array = std::move(items);
  a.inventory().layOutStrip();
  EXPECT_TRUE(g.tap("pannals.content.md" + std::to_string(examined)));
  return *a.child("panel");
}

void expectTarget(Clip& view) {
  Clip* hit = view.child("mchit1");
  ASSERT_TRUE(hit && hit->shown()) << view.currentLabel();
  EXPECT_GE(std::min(hit->bounds().w, hit->bounds().h), kFingerPx) << view.currentLabel();
}

TEST(ExamineViews, KnifeCutsTheAppleAndTheLensReadsItsCodeEachTime) {
  GameHarness g;
  Clip& panel = openPanel(g, {kKnife, kLens, kApple}, kApple);
  MyVar::knifeNum = MyVar::lensNum = MyVar::apple1Num = 1;  // the three were taken
  Ads& a = g.ads();
  ASSERT_EQ(panel.currentFrame(), kApplePanel);
  Clip* view = panel.child("box1");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->currentLabel(), "a1");
  expectTarget(*view);

  // Row 41: the knife is used up and the cut runs with input off, to the halves showing the core.
  drop(g, kKnife, "panel.box1.mchit1");
  EXPECT_TRUE(MyVar::knife_hitted);
  EXPECT_FALSE(held(a, kKnife));
  EXPECT_EQ(view->currentLabel(), "a2");
  EXPECT_FALSE(a.mouseChildren());
  g.wait(30 * kStateMs);
  EXPECT_EQ(view->currentFrame(), view->clipClass().stateOf("a3"));
  EXPECT_FALSE(view->isPlaying());
  EXPECT_TRUE(a.mouseChildren());
  EXPECT_EQ(a.icon(kApple)->child("bb")->currentFrame(), 2);
  EXPECT_TRUE(view->child("half1") && view->child("half2"));
  EXPECT_FALSE(view->child("whole") || view->child("knife"));
  expectTarget(*view);

  // Row 42, twice: each time the lens magnifies the code, comes back into slot 0 and the view rests cut.
  for (int use = 1; use <= 2; ++use) {
    SCOPED_TRACE("lens use " + std::to_string(use));
    MyVar::AppleClue = false;
    drop(g, kLens, "panel.box1.mchit1");
    EXPECT_TRUE(MyVar::lens_hitted);
    EXPECT_FALSE(held(a, kLens));
    EXPECT_EQ(view->currentLabel(), "a4");
    g.wait(40 * kStateMs);  // the lens stands over the core and its glass shows the code full size
    ASSERT_TRUE(view->child("lens") && view->child("zoom"));
    EXPECT_EQ(view->child("zoom")->scaleX(), 1);
    EXPECT_TRUE(view->child("lens")->bounds().contains(view->child("zoom")->bounds().center()));
    g.wait(70 * kStateMs + kReturnMs);
    EXPECT_TRUE(MyVar::AppleClue);
    EXPECT_EQ(view->currentFrame(), view->clipClass().stateOf("a3"));
    EXPECT_FALSE(view->isPlaying());
    EXPECT_FALSE(view->child("lens") || view->child("zoom"));
    EXPECT_TRUE(held(a, kLens));
    EXPECT_EQ(a.inventory().array.front(), kLens);
    EXPECT_TRUE(a.mouseChildren());
  }

  // Opened again, the cut apple comes back without a second cut.
  ASSERT_TRUE(g.tap("panel.btn"));
  ASSERT_TRUE(g.tap("pannals.content.md11"));
  view = panel.child("box1");
  EXPECT_EQ(view->currentFrame(), view->clipClass().stateOf("a3"));
  EXPECT_FALSE(view->isPlaying());
}

TEST(ExamineViews, BowlTakesMilkCupAndThermometreAtItsLabels) {
  struct Row {
    int row, item;
    const char* at;     // label the bowl stands at for the drop
    const char* plays;  // label it plays from after it
    bool (*used)();
  };
  const Row rows[] = {
      {21, 25, "a1", "a2", [] { return MyVar::MilkcanHitArr[2] == "true"; }},
      {22, 6, "a3", "a4", [] { return MyVar::cup_hitted; }},
      {23, 24, "a5", "a6", [] { return MyVar::thermometre_hitted; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("row " + std::to_string(r.row));
    GameHarness g;
    Clip& panel = openPanel(g, {r.item, kBowl}, kBowl);
    ASSERT_EQ(panel.currentFrame(), kBowlPanel);
    Clip* view = panel.child("box1");
    ASSERT_TRUE(view);
    view->gotoAndStop(r.at);
    expectTarget(*view);
    drop(g, r.item, "panel.box1.mchit1");
    EXPECT_TRUE(r.used());
    EXPECT_FALSE(held(g.ads(), r.item));
    EXPECT_EQ(view->currentLabel(), r.plays);
    EXPECT_TRUE(view->isPlaying());
  }
}

TEST(ExamineViews, BowlRestsShutUntilItsLidLiftsOffTheLevelMarks) {
  GameHarness g;
  Clip& panel = openPanel(g, {kBowl}, kBowl);
  Clip* view = panel.child("box1");
  ASSERT_TRUE(view);
  for (const char* label : {"a1", "a3", "a5", "a7"}) {
    SCOPED_TRACE(label);
    view->gotoAndStop(label);
    expectTarget(*view);
    Clip* lid = view->child("door1");
    ASSERT_TRUE(lid && lid->shown());
    EXPECT_TRUE(lid->bounds().intersects(view->child("mchit1")->bounds()));
    EXPECT_FALSE(view->child("inside"));
    for (const char* pourer : {"milkcan", "cup", "thermo"}) EXPECT_FALSE(view->child(pourer)) << pourer;
  }
  // Each use leaves its trace on the shut bowl: milk, then water, then steam.
  view->gotoAndStop("a3");
  EXPECT_TRUE(view->child("drip") && !view->child("drop") && !view->child("steam"));
  view->gotoAndStop("a5");
  EXPECT_TRUE(view->child("drop") && !view->child("steam"));
  view->gotoAndStop("a7");
  EXPECT_TRUE(view->child("steam"));
  view->gotoAndStop("a8");
  ASSERT_TRUE(view->child("inside") && view->child("door1"));
  EXPECT_FALSE(view->child("door1")->bounds().intersects(view->child("inside")->bounds()));
}

}  // namespace
}  // namespace bg::test
