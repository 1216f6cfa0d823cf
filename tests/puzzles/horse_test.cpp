// The horse of close-up mv5 on the real game: fed in every order of its three boxes, only by the last unit
// of the last box, the rod 300 ms later; an opened box keeps every unit out until it is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "inventory/counted_items.h"
#include "state/game_data.h"
#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

const std::string kHorse = "Clip1.mv5.box1";

struct Box {
  const char* name;
  int item;
};
constexpr std::array<Box, 3> kBoxes{
    {{"eggbox", item::kEgg}, {"grapesbox", item::kGrapes}, {"carrotbox", item::kCarrot}}};

std::string icon(int id) { return "pannals.content.md" + std::to_string(id); }
std::string box(const Box& b) { return kHorse + "." + b.name; }

// A new game in "main" with every unit of the three items in the strip and mv5 open.
void startAtTheHorse(GameHarness& h) {
  ASSERT_EQ(h.run(GameHarness::newGame()), 0) << h.output();
  Ads& a = h.ads();
  for (const Box& b : kBoxes) {
    const CountedItem& c = *countedItem(b.item);
    *c.count = c.units;
    a.inventory().array.push_back(b.item);
  }
  a.inventory().layOutStripFull();
  a.inventory().ResumeTextFun();
  ASSERT_TRUE(h.tap("Clip1.mv5"));
}

TEST(Horse, IsFedInEveryOrderOfBoxesOnlyByTheLastUnitAndLeavesTheRod) {
  std::array<int, 3> order{0, 1, 2};
  do {
    SCOPED_TRACE(testing::Message() << kBoxes[size_t(order[0])].name << ", " << kBoxes[size_t(order[1])].name << ", "
                                    << kBoxes[size_t(order[2])].name);
    GameHarness h;
    startAtTheHorse(h);
    Ads& a = h.ads();
    Stage& st = h.host().stage();
    for (size_t n = 0; n < order.size(); ++n) {
      const Box& b = kBoxes[size_t(order[n])];
      const CountedItem& c = *countedItem(b.item);
      const bool lastBox = n + 1 == order.size();
      for (int k = 1; k <= c.units; ++k) {
        ASSERT_TRUE(h.drag(icon(b.item), box(b) + ".mchit1"));
        if (lastBox && k == c.units) break;
        EXPECT_TRUE(h.shown(box(b) + "." + c.slotName + std::to_string(k)));
        EXPECT_FALSE(MyVar::All_hitted);
        h.wait(150);
      }
      EXPECT_TRUE(*c.allPlaced);
      EXPECT_EQ(std::ranges::count(a.inventory().array, b.item), 0);  // the icon left with its last unit
      if (!lastBox) {
        EXPECT_EQ(st.find(box(b))->currentLabel(), "a1");  // stays standing until the view is shown again
        EXPECT_TRUE(a.mouseChildren());
      }
    }
    // The last unit: input off, the box full, the horse still hungry for 300 ms.
    EXPECT_TRUE(MyVar::All_hitted);
    EXPECT_FALSE(a.mouseChildren());
    EXPECT_EQ(st.find(box(kBoxes[size_t(order[2])]))->currentLabel(), "a3");
    EXPECT_EQ(st.find(kHorse)->currentLabel(), "a1");
    h.wait(250);
    EXPECT_EQ(st.find(kHorse)->currentLabel(), "a1");
    h.wait(100);
    EXPECT_EQ(st.find(kHorse)->currentLabel(), "a2");
    EXPECT_TRUE(a.mouseChildren());
    // The boxes filled before stay standing with their units until the view is shown again.
    for (size_t n = 0; n + 1 < order.size(); ++n)
      EXPECT_EQ(st.find(box(kBoxes[size_t(order[n])]))->currentLabel(), "a1");

    ASSERT_TRUE(h.tap(kHorse + ".rod"));
    EXPECT_EQ(MyVar::rodNum, 1);
    EXPECT_TRUE(isFlagSet(MyVar::FrmArr, 5));
    EXPECT_FALSE(h.shown(kHorse + ".rod"));
    h.wait(1200);
    EXPECT_EQ(a.inventory().array, (std::vector<int>{item::kRod}));
    // The scene picture: the fed horse, without the rod; shown again, the view is fed with full boxes.
    ASSERT_TRUE(h.tap("Down_btn"));
    EXPECT_EQ(st.find("Clip1.mv5.box")->currentFrame(), 2);
    EXPECT_FALSE(h.shown("Clip1.mv5.box.rod"));
    st.find("Clip1.mv5")->gotoAndStop(closeup::kZoomedState);
    EXPECT_EQ(st.find(kHorse)->currentLabel(), "a2");
    EXPECT_FALSE(h.shown(kHorse + ".rod"));
    for (const Box& b : kBoxes) EXPECT_EQ(st.find(box(b))->currentLabel(), "a3");
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Horse, AnOpenedBoxKeepsUnitsOutUntilItsCloseButton) {
  GameHarness h;
  startAtTheHorse(h);
  Stage& st = h.host().stage();
  const CountedItem& egg = *countedItem(item::kEgg);
  ASSERT_TRUE(h.drag(icon(item::kEgg), box(kBoxes[0]) + ".mchit1"));
  h.wait(150);
  ASSERT_TRUE(h.tap(box(kBoxes[1]) + ".mchit1"));
  EXPECT_EQ(st.find(box(kBoxes[1]))->currentLabel(), "a2");
  EXPECT_FALSE(st.find(box(kBoxes[0]) + ".mchit1")->buttonMode());  // the others take no click now

  ASSERT_TRUE(h.drag(icon(item::kEgg), box(kBoxes[0]) + ".mchit1"));
  h.wait(500);
  EXPECT_EQ(*egg.placedCount, 1);
  EXPECT_EQ(*egg.count, 2);

  ASSERT_TRUE(h.tap(box(kBoxes[1]) + ".btn"));
  EXPECT_EQ(st.find(box(kBoxes[1]))->currentLabel(), "a1");
  for (const Box& b : kBoxes) EXPECT_TRUE(st.find(box(b) + ".mchit1")->buttonMode()) << b.name;
  ASSERT_TRUE(h.drag(icon(item::kEgg), box(kBoxes[0]) + ".mchit1"));
  EXPECT_EQ(*egg.placedCount, 2);

  // Shown again, the view rebuilds each box from the store: the units placed, nothing more; so does the
  // small picture of the box in the scene.
  h.wait(150);
  ASSERT_TRUE(h.tap("Down_btn"));
  EXPECT_TRUE(h.shown("Clip1.mv5.box.eggs.egg2"));
  EXPECT_FALSE(h.shown("Clip1.mv5.box.eggs.egg3"));
  ASSERT_TRUE(h.tap("Clip1.mv5"));
  EXPECT_TRUE(h.shown(box(kBoxes[0]) + ".egg2"));
  EXPECT_FALSE(h.shown(box(kBoxes[0]) + ".egg3"));
  EXPECT_TRUE(h.shown("Clip1.mv5.box1"));
}

}  // namespace
}  // namespace bg::test
