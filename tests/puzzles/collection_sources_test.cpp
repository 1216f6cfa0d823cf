// The views that hand out the counted units, on the real game: each plays its uses from the drop rules,
// offers its units at its last label, sends the first into the strip and pulses the others, and retires
// its close-up with the last; the flowers are cut into the strip, and a cut left half-way is made whole.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "inventory/counted_items.h"
#include "state/game_data.h"
#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

std::string icon(int id) { return "pannals.content.md" + std::to_string(id); }
std::string countText(Ads& a, int id) { return a.icon(id)->find("bb.txt.stext")->text(); }

// A new game standing in scene `label` with `held` in the strip.
void startIn(GameHarness& h, const std::string& label, const std::vector<int>& held) {
  ASSERT_EQ(h.run(GameHarness::newGame()), 0) << h.output();
  Ads& a = h.ads();
  a.gotoScreen(label);
  a.inventory().array = held;
  a.inventory().layOutStripFull();
}

struct Drop {
  int item;
  double waitMs;  // until the view rests again
};

TEST(CollectionSources, EachSourcePlaysItsUsesAndHandsOutItsUnits) {
  struct Case {
    const char* name;
    const char* scene;
    const char* closeUp;
    std::vector<Drop> drops;  // in order, each onto the view's mchit1
    const char* restLabel;    // where the view offers its units
    int item;
    int retires;
    int toolBack;  // the tool the last use hands back, 0 for none
  } cases[] = {
      {"eggs", "f1", "Clip2.mv8", {{item::kBowl2, 600}}, "a3", item::kEgg, 8, 0},
      {"grapes", "f2", "Clip3.mv19", {{item::kScissors, 1700}}, "a3", item::kGrapes, 19, item::kScissors},
      {"carrots",
       "f5",
       "Clip6.mv36",
       {{item::kAxe2, 2100}, {item::kCarrotSeed, 1000}, {item::kKettle2, 3100}, {item::kTrowel2, 2900}},
       "a9",
       item::kCarrot,
       36,
       item::kKettle2},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    std::vector<int> tools;
    for (const Drop& d : t.drops) tools.push_back(d.item);
    GameHarness h;
    startIn(h, t.scene, tools);
    Ads& a = h.ads();
    const CountedItem& c = *countedItem(t.item);
    const std::string view = std::string(t.closeUp) + ".box1";
    ASSERT_TRUE(h.tap(t.closeUp));
    for (const Drop& d : t.drops) {
      ASSERT_TRUE(h.drag(icon(d.item), view + ".mchit1"));
      EXPECT_FALSE(a.mouseChildren());  // the use plays with input off
      h.wait(d.waitMs);
      EXPECT_TRUE(a.mouseChildren());
    }
    Clip& v = *h.host().stage().find(view);
    EXPECT_EQ(v.currentLabel(), t.restLabel);
    if (t.toolBack) {
      EXPECT_EQ(a.inventory().array.front(), t.toolBack);
    }

    for (int k = 1; k <= c.units; ++k) {
      std::string unit = view + "." + c.unitName + std::to_string(k);
      ASSERT_TRUE(h.tap(unit)) << unit;
      EXPECT_FALSE(h.shown(unit));
      EXPECT_EQ(*c.takeCount, k);
      EXPECT_TRUE(isFlagSet(*c.taken, k));
      if (k == 1) {
        EXPECT_EQ(countText(a, t.item), "1");  // shown at once, the icon flies in
      } else {
        EXPECT_EQ(a.child("called")->x(), 400);  // the pulse
        EXPECT_EQ(countText(a, t.item), std::to_string(k - 1));
      }
      EXPECT_EQ(isFlagSet(MyVar::FrmArr, t.retires), k == c.units);
      h.wait(1200);
      EXPECT_EQ(countText(a, t.item), std::to_string(k));
      EXPECT_EQ(std::ranges::count(a.inventory().array, t.item), 1);
    }
    // Opened again, the view goes straight to its units, all taken.
    ASSERT_TRUE(h.tap("Down_btn"));
    h.host().stage().find(t.closeUp)->gotoAndStop(closeup::kZoomedState);
    EXPECT_EQ(h.host().stage().find(view)->currentLabel(), t.restLabel);
    for (int k = 1; k <= c.units; ++k) EXPECT_FALSE(h.shown(view + "." + c.unitName + std::to_string(k)));
  }
}

TEST(CollectionSources, AUseDroppedAtTheWrongStageIsAMissAndChangesNothing) {
  struct Case {
    const char* name;
    const char* scene;
    const char* closeUp;
    void (*before)();  // where the view stands when the item comes
    int item;
    const char* label;  // the label it keeps
  } cases[] = {
      {"seed on the brambles", "f5", "Clip6.mv36", [] {}, item::kCarrotSeed, "a1"},
      {"kettle on bare soil", "f5", "Clip6.mv36", [] { setFlag(MyVar::AxeHitArr, 2); }, item::kKettle2, "a3"},
      {"trowel before the watering", "f5", "Clip6.mv36",
       [] {
         setFlag(MyVar::AxeHitArr, 2);
         MyVar::carrotseed_hitted = true;
       },
       item::kTrowel2, "a5"},
      {"axe on the cleared field", "f5", "Clip6.mv36", [] { setFlag(MyVar::AxeHitArr, 2); }, item::kAxe2, "a3"},
      {"scissors on cut grapes", "f2", "Clip3.mv19", [] { setFlag(MyVar::ScissorsHitArr, 2); }, item::kScissors, "a3"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    GameHarness h;
    startIn(h, t.scene, {t.item});
    t.before();
    ASSERT_TRUE(h.tap(t.closeUp));
    const std::string view = std::string(t.closeUp) + ".box1";
    ASSERT_TRUE(h.drag(icon(t.item), view + ".mchit1"));
    h.wait(1000);
    EXPECT_EQ(h.host().stage().find(view)->currentLabel(), t.label);
    EXPECT_EQ(h.ads().inventory().array, (std::vector<int>{t.item}));
    EXPECT_TRUE(h.ads().mouseChildren());
  }
}

TEST(CollectionSources, TheCarrotFieldPictureFollowsEveryStage) {
  GameHarness h;
  startIn(h, "f5", {});
  Clip* picture = h.host().stage().find("Clip6.mv36.box");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->currentLabel(), "a1");
  struct FieldStage {
    void (*use)();
    const char* label;
  } stages[] = {
      {[] { setFlag(MyVar::AxeHitArr, 2); }, "a3"},
      {[] { MyVar::carrotseed_hitted = true; }, "a5"},
      {[] { setFlag(MyVar::KettleHitArr, 1); }, "a7"},
      {[] { setFlag(MyVar::TrowelHitArr, 2); }, "a9"},
  };
  for (const auto& s : stages) {
    s.use();
    h.ads().gotoScreen("f4");
    h.ads().gotoScreen("f5");
    EXPECT_EQ(h.host().stage().find("Clip6.mv36.box")->currentLabel(), s.label);
  }
  setFlag(MyVar::CarrotTakeArr, 2);
  h.ads().gotoScreen("f4");
  h.ads().gotoScreen("f5");
  EXPECT_TRUE(h.shown("Clip6.mv36.box.carrot1"));
  EXPECT_FALSE(h.shown("Clip6.mv36.box.carrot2"));
}

TEST(CollectionSources, TheScissorsCutThreeFlowersIntoTheStripWithInputOffUntilTheyComeBack) {
  GameHarness h;
  startIn(h, "f2", {item::kScissors});
  Ads& a = h.ads();
  ASSERT_TRUE(h.tap("Clip3.mv18"));
  ASSERT_TRUE(h.drag(icon(item::kScissors), "Clip3.mv18.box1.mchit1"));
  Clip& view = *h.host().stage().find("Clip3.mv18.box1");
  std::map<int, int> counts;  // FlowerCount once the cut has shown each state
  for (int tick = 0; tick < 120 && view.currentFrame() < 107; ++tick) {
    EXPECT_FALSE(a.mouseChildren()) << "state " << view.currentFrame();
    h.wait(1000.0 / 30);
    counts[view.currentFrame()] = MyVar::FlowerCount;
  }
  EXPECT_EQ(counts[29], 0);
  EXPECT_EQ(counts[30], 1);
  EXPECT_EQ(counts[67], 1);
  EXPECT_EQ(counts[68], 2);
  EXPECT_EQ(counts[90], 2);
  EXPECT_EQ(counts[91], 3);
  EXPECT_EQ(view.currentLabel(), "a3");
  h.wait(1200);
  EXPECT_TRUE(a.mouseChildren());
  EXPECT_EQ(a.inventory().array, (std::vector<int>{item::kScissors, item::kFlower}));
  EXPECT_EQ(countText(a, item::kFlower), "3");
  EXPECT_TRUE(isFlagSet(MyVar::FrmArr, 18));
}

TEST(CollectionSources, ACutLeftHalfWayIsMadeWholeOnTheNextVisit) {
  GameHarness h;
  startIn(h, "f2", {item::kFlower});
  // The game was left after the first flower: the scissors used, not yet back.
  setFlag(MyVar::ScissorsHitArr, 1);
  MyVar::FlowerCount = 1;
  Ads& a = h.ads();
  ASSERT_TRUE(h.tap("Clip3.mv18"));
  EXPECT_EQ(h.host().stage().find("Clip3.mv18.box1")->currentLabel(), "a3");
  EXPECT_TRUE(MyVar::scissors1_hitted);
  EXPECT_TRUE(MyVar::FlowerAddDone);
  EXPECT_EQ(MyVar::FlowerCount, 3);
  EXPECT_TRUE(isFlagSet(MyVar::FrmArr, 18));
  h.wait(1200);
  EXPECT_EQ(a.inventory().array.front(), item::kFlower);
  EXPECT_EQ(std::ranges::count(a.inventory().array, item::kFlower), 1);
  EXPECT_EQ(countText(a, item::kFlower), "3");
  EXPECT_TRUE(a.mouseChildren());
}

}  // namespace
}  // namespace bg::test
