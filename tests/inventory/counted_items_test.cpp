// The counted items: carrying one unit off the count, giving it back on a miss, placing units into the
// flower places and the feeding boxes, and what happens when the last place or box is filled.
#include <gtest/gtest.h>

#include "tests/inventory/inventory_world.h"

namespace bg::test {
namespace {

// Both miss tests release here, away from the placing targets, so the release counts as a miss.
constexpr Point kNowhere{650, 450};

// The badge is the count display on an item's icon. The tests expect its frame 1 while units are
// left and frame 2 at zero.
Clip& badge(InventoryWorld& w, int id) { return *w.icon(id).child("bb"); }
std::string countText(InventoryWorld& w, int id) { return badge(w, id).find("txt.stext")->text(); }
// The path is looked up below the current screen's clip and dereferenced unchecked, so the
// close-up holding the target must be opened before this is called.
Point targetOf(InventoryWorld& w, const std::string& path) {
  return InventoryWorld::centre(*w.ads().scenes().MClip()->find(path));
}

// The unit leaves the count at the press, not at the release: 1 becomes 0 on the press and 1 again
// on the miss.
TEST(CountedItems, CarryingTheLastUnitShowsZeroAndAMissGivesItBack) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  MyVar::EggCount = 1;
  w.hold({15});
  ASSERT_TRUE(w.press(15));
  EXPECT_EQ(MyVar::EggCount, 0);
  EXPECT_EQ(countText(w, 15), "0");
  EXPECT_EQ(badge(w, 15).currentFrame(), 2);
  EXPECT_EQ(w.icon(15).currentFrame(), 2);  // the last unit is in the hand

  // The count and its badge are right as soon as the release is handled, while the icon's own
  // frame and the strip are checked only once the fly-back has settled.
  w.release(kNowhere);
  EXPECT_EQ(MyVar::EggCount, 1);
  EXPECT_EQ(countText(w, 15), "1");
  EXPECT_EQ(badge(w, 15).currentFrame(), 1);
  w.settle();
  EXPECT_EQ(w.icon(15).currentFrame(), 1);
  EXPECT_EQ(w.ads().inventory().array, (std::vector<int>{15}));
}

// The press still succeeds at a count of zero, but carries no unit. If the miss gave one back
// regardless, the count would go from 0 to 1 and a unit would appear from nothing.
TEST(CountedItems, APressWithNoUnitLeftTakesNoneAndItsMissGivesNoneBack) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  MyVar::GrapesCount = 0;
  w.hold({30});
  ASSERT_TRUE(w.press(30));
  EXPECT_EQ(MyVar::GrapesCount, 0);
  w.release(kNowhere);
  w.settle();
  EXPECT_EQ(MyVar::GrapesCount, 0);
}

TEST(CountedItems, AUnitFillsTheNextPlaceSilentlyAndTheIconStaysWhileUnitsAreLeft) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  w.enter("main");
  Clip& view = *w.open(5).find("box1");
  MyVar::EggCount = 2;
  // Place 1 is taken and two eggs are left, so the press brings EggCount from 2 to 1 and the drop
  // fills place 2, raising EggHitCount from 1 to 2.
  setFlag(MyVar::EggHitArr, 1);
  MyVar::EggHitCount = 1;
  w.hold({15});
  int sounds = w.sounds();
  // The drop aims at mchit1 although the egg lands in place 2: the target's number does not choose
  // the place.
  ASSERT_TRUE(w.drop(15, targetOf(w, "box1.eggbox.mchit1")));
  EXPECT_EQ(w.sounds(), sounds + 1);  // the press clicks, the placing is silent
  Clip& box = *view.child("eggbox");
  EXPECT_TRUE(box.child("egg1")->visible());
  EXPECT_TRUE(box.child("egg2")->visible());
  EXPECT_FALSE(box.child("egg3")->visible());
  EXPECT_TRUE(isFlagSet(MyVar::EggHitArr, 2));
  EXPECT_EQ(MyVar::EggHitCount, 2);
  EXPECT_EQ(MyVar::EggCount, 1);
  EXPECT_EQ(w.ads().inventory().array, (std::vector<int>{15}));
  EXPECT_EQ(badge(w, 15).currentFrame(), 1);
  EXPECT_FALSE(w.ads().inventory().coomonboo);
  EXPECT_EQ(w.stage().dragging(), nullptr);
  EXPECT_EQ(w.called().x(), InventoryStrip::kParkAfterDropX);
  EXPECT_FALSE(MyVar::Eggs_hitted);
  // With place 3 still empty the box is not complete, so the horse's view must not be asked for
  // anything.
  EXPECT_TRUE(static_cast<RecordingView&>(view).calls.empty());
}

TEST(CountedItems, TheLastUnitLeavesTheStripAndTheFullTargetReacts) {
  struct Case {
    const char* name;
    const char* scene;
    int closeUp, item;
    const char* target;  // the placing target below the close-up
    const char* box;     // the holder of the units below the close-up
    const char* unit;
    int* count;
    FlagArray* placed;
    int* placedCount;
    int slots;
    bool* allPlaced;
    std::vector<std::string> viewCalls;  // what the horse's view is asked
    const char* reacts;                  // the clip that reacts, below the close-up
    const char* label;
    bool plays;
  } cases[] = {
      // clang-format off
      {"flowers", "f1", 12, 28, "box1.mchit1", "box1", "flower", &MyVar::FlowerCount, &MyVar::FlowerHitArr,
       &MyVar::FlowerHitCount, 3, &MyVar::Flowers_hitted, {}, "box1", "a2", true},
      {"eggs last", "main", 5, 15, "box1.eggbox.mchit1", "box1.eggbox", "egg", &MyVar::EggCount,
       &MyVar::EggHitArr, &MyVar::EggHitCount, 3, &MyVar::Eggs_hitted,
       {"RemoveListenerFun", "grapesboxFun", "carrotboxFun"}, "box1.eggbox", "a3", false},
      {"grapes last", "main", 5, 30, "box1.grapesbox.mchit1", "box1.grapesbox", "grapes", &MyVar::GrapesCount,
       &MyVar::GrapesHitArr, &MyVar::GrapesHitCount, 2, &MyVar::Grapes_hitted,
       {"RemoveListenerFun", "eggboxFun", "carrotboxFun"}, "box1.grapesbox", "a3", false},
      {"carrots last", "main", 5, 31, "box1.carrotbox.mchit1", "box1.carrotbox", "carrot", &MyVar::CarrotCount,
       &MyVar::CarrotHitArr, &MyVar::CarrotHitCount, 3, &MyVar::Carrots_hitted,
       {"RemoveListenerFun", "eggboxFun", "grapesboxFun"}, "box1.carrotbox", "a3", false},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InventoryWorld w;
    ASSERT_EQ(w.status(), 0) << w.output();
    w.enter(c.scene);
    Clip& mv = w.open(c.closeUp);
    // Every other box is full already, so this box completes the feeding.
    MyVar::Eggs_hitted = MyVar::Grapes_hitted = MyVar::Carrots_hitted = true;
    *c.allPlaced = false;
    *c.count = 1;
    // All places but the last are marked as taken. With 3 slots that is flags 1 and 2 and a placed
    // count of 2, so the single unit lands in slot 3; the grapes, with 2 slots, start with flag 1
    // alone.
    for (int k = 1; k < c.slots; ++k) setFlag(*c.placed, k);
    *c.placedCount = c.slots - 1;
    // Item 3 is held as a neighbour, to show that the strip closes the gap: its icon must end at
    // the first place, nn0.
    w.hold({c.item, 3});
    ASSERT_TRUE(w.drop(c.item, targetOf(w, c.target)));
    EXPECT_TRUE(mv.find(std::string(c.box) + "." + c.unit + std::to_string(c.slots))->visible());
    EXPECT_TRUE(*c.allPlaced);
    EXPECT_EQ(*c.placedCount, c.slots);
    EXPECT_EQ(w.ads().inventory().array, (std::vector<int>{3}));
    EXPECT_EQ(w.icon(c.item).x(), InventoryStrip::kRemovedIconX);
    EXPECT_EQ(w.icon(3).x(), w.find("pannals.content.nn0")->x());
    // Input is blocked once the last place is filled; a full box with other boxes still empty
    // leaves it on, as the next test checks.
    EXPECT_FALSE(w.ads().mouseChildren());
    // The order of the calls counts too, since whole lists are compared. The flowers expect an
    // empty list.
    EXPECT_EQ(static_cast<RecordingView&>(*mv.find("box1")).calls, c.viewCalls);
    Clip& r = *mv.find(c.reacts);
    EXPECT_EQ(r.currentLabel(), c.label);
    EXPECT_EQ(r.isPlaying(), c.plays);
  }
}

// Grapes have two places and one is taken, so this drop completes their box. The egg and carrot
// flags are not set here, so All_hitted stays false and the box stays at "a1" instead of going on
// to "a3".
TEST(CountedItems, ABoxFilledWhileAnotherIsStillEmptyOnlyRearmsTheOthers) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  w.enter("main");
  Clip& mv = w.open(5);
  MyVar::GrapesCount = 1;
  setFlag(MyVar::GrapesHitArr, 1);
  MyVar::GrapesHitCount = 1;
  w.hold({30});
  ASSERT_TRUE(w.drop(30, targetOf(w, "box1.grapesbox.mchit1")));
  EXPECT_TRUE(MyVar::Grapes_hitted);
  EXPECT_FALSE(MyVar::All_hitted);
  EXPECT_TRUE(w.ads().mouseChildren());
  EXPECT_EQ(mv.find("box1.grapesbox")->currentLabel(), "a1");
  EXPECT_EQ(static_cast<RecordingView&>(*mv.find("box1")).calls,
            (std::vector<std::string>{"RemoveListenerFun", "eggboxFun", "carrotboxFun"}));
}

TEST(CountedItems, WithNoFreePlaceTheReleaseDoesNothingAndTheDragGoesOn) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  w.enter("f1");
  Clip& mv = w.open(12);
  // The places are made full by showing their flowers only; FlowerHitCount is left alone, so the 0
  // expected below proves that the drop placed nothing.
  for (int k = 1; k <= 3; ++k) mv.find("box1.flower" + std::to_string(k))->setVisible(true);
  MyVar::FlowerCount = 2;
  w.hold({28});
  ASSERT_TRUE(w.drop(28, targetOf(w, "box1.mchit1")));
  // A release over a full target is neither a placing nor a miss. The unit taken at the press, 2
  // down to 1, is not given back, and the clip stays attached to the pointer.
  EXPECT_EQ(w.stage().dragging(), &w.called());
  EXPECT_TRUE(w.ads().inventory().coomonboo);
  EXPECT_EQ(MyVar::FlowerHitCount, 0);
  EXPECT_EQ(MyVar::FlowerCount, 1);  // the carried unit is still in the hand
}

}  // namespace
}  // namespace bg::test
