// The passage door into "f4", the exit door onto the final page, the bowl's lid in the examine panel, and
// the drop rules whose targets are these clips and the doors, fired on the real clips.
#include <gtest/gtest.h>

#include "state/game_data.h"
#include "tests/puzzles/door_play.h"

namespace bg::test {
namespace {

using V = MyVar;

TEST(KeyedDoors, ThePassageDoorOpensWithKey1AndLeadsIntoF4OnEveryVisit) {
  DoorPlay p({item::kKey1});
  p.walkTo("f3");
  EXPECT_FALSE(p.g.shown("Right_btn"));
  p.open("Clip4.mv24");
  Clip* door = p.at("Clip4.mv24");
  p.drop(item::kKey1, "Clip4.mv24.mchit1");
  EXPECT_TRUE(isFlagSet(V::KeyHitArr, 1));
  EXPECT_TRUE(isFlagSet(V::FrmArr, 24));
  EXPECT_FALSE(V::downPressed);
  EXPECT_EQ(V::TopCount, 0);
  EXPECT_FALSE(p.holds(item::kKey1));
  EXPECT_TRUE(door->isPlaying());
  EXPECT_FALSE(p.inputOn());
  p.wait(40 * kStateMs);
  EXPECT_EQ(door->currentLabel(), "a4");
  EXPECT_TRUE(p.inputOn());
  EXPECT_TRUE(p.g.shown("Left_btn"));
  EXPECT_FALSE(p.g.shown("Down_btn"));
  EXPECT_FALSE(p.g.shown("Right_btn"));
  EXPECT_TRUE(door->child("door1")->buttonMode());
  ASSERT_TRUE(p.tap("Clip4.mv24.door1"));
  EXPECT_EQ(p.ads().currentLabel(), "f4");

  // Later visits: open, and the doorway always leads on; the close-up is no hotspot any more.
  for (int visit = 0; visit < 2; ++visit) {
    p.walkTo("f3");
    door = p.at("Clip4.mv24");
    EXPECT_EQ(door->currentLabel(), "a4");
    EXPECT_FALSE(door->buttonMode());
    EXPECT_FALSE(p.g.shown("Right_btn"));
    ASSERT_TRUE(p.tap("Clip4.mv24.door1"));
    EXPECT_EQ(p.ads().currentLabel(), "f4");
  }
}

TEST(KeyedDoors, TheExitDoorOpensWithKey2AndEndsTheGameOnTheFinalPage) {
  DoorPlay p({item::kKey2});
  p.walkTo("f5");
  p.open("Clip6.mv37");
  p.drop(item::kKey2, "Clip6.mv37.mchit1");
  EXPECT_TRUE(isFlagSet(V::KeyHitArr, 2));
  EXPECT_TRUE(isFlagSet(V::FrmArr, 37));
  EXPECT_FALSE(p.inputOn());
  Ads& a = p.ads();
  EXPECT_TRUE(p.g.host().scheduler().active(a.clock().gid()));
  p.wait(55 * kStateMs);
  EXPECT_EQ(a.currentLabel(), "f5");
  for (const char* arrow : {"Down_btn", "Left_btn", "Right_btn"}) EXPECT_FALSE(p.g.shown(arrow)) << arrow;
  p.wait(50 * kStateMs);
  EXPECT_EQ(a.currentLabel(), "finalpages");
  EXPECT_TRUE(p.inputOn());
  EXPECT_FALSE(p.g.host().scheduler().active(a.clock().gid()));  // the clock stopped
}

TEST(BowlLid, MilkWaterAndWarmthInOrderThenTheLidLiftsOntoTheLevelClue) {
  DoorPlay p({item::kThermometre, item::kCup, item::kMilkcan2, item::kBowl3});
  p.examine(item::kBowl3);
  Clip* bowl = p.at("panel.box1");
  ASSERT_TRUE(bowl);
  Clip* badge = p.ads().icon(item::kBowl3)->child("bb");
  EXPECT_FALSE(bowl->child("door1")->buttonMode());
  // Out of order: the cup before the milk is not taken and comes back.
  p.drop(item::kCup, "panel.box1.mchit1");
  p.wait(500);
  EXPECT_FALSE(V::cup_hitted);
  EXPECT_TRUE(p.holds(item::kCup));
  struct Use {
    int item;
    const char* restsAt;
    int badge;
  };
  for (const Use& u : {Use{item::kMilkcan2, "a3", 2}, Use{item::kCup, "a5", 3}, Use{item::kThermometre, "a7", 4}}) {
    SCOPED_TRACE(u.item);
    p.drop(u.item, "panel.box1.mchit1");
    EXPECT_FALSE(p.inputOn());
    p.wait(40 * kStateMs);
    EXPECT_EQ(bowl->currentLabel(), u.restsAt);
    EXPECT_FALSE(bowl->isPlaying());
    EXPECT_TRUE(p.inputOn());
    EXPECT_EQ(badge->currentFrame(), u.badge);
    EXPECT_FALSE(p.holds(u.item));
  }
  EXPECT_FALSE(V::LevelClue);
  ASSERT_TRUE(bowl->child("door1")->buttonMode());
  ASSERT_TRUE(p.tap("panel.box1.door1"));
  EXPECT_EQ(bowl->currentLabel(), "a8");
  EXPECT_TRUE(V::LevelClue);

  // Examined again, the chain settles where it was left; once the Level lock is solved, on the clue.
  p.putAway();
  p.examine(item::kBowl3);
  EXPECT_EQ(p.at("panel.box1")->currentLabel(), "a7");
  EXPECT_EQ(badge->currentFrame(), 4);
  p.putAway();
  V::LevelDone = true;
  V::LevelClue = false;
  p.examine(item::kBowl3);
  EXPECT_EQ(p.at("panel.box1")->currentLabel(), "a8");
  EXPECT_TRUE(V::LevelClue);
}

// Drop rules whose targets are the doors, fired on the shipped clips through the strip: the flag it
// sets, and where the target stands right after.
TEST(DoorDrops, EachRuleFiresOnItsRealTarget) {
  struct Row {
    int row, item;
    const char* screen;
    const char* closeUp;
    void (*before)();
    const char* target;
    const char* clip;   // the reaction clip
    const char* label;  // where it stands right after the drop
    bool (*done)();
  };
  const Row rows[] = {
      {10, item::kKey1, "f3", "Clip4.mv24", [] {}, "Clip4.mv24.mchit1", "Clip4.mv24", "a3",
       [] { return isFlagSet(V::KeyHitArr, 1); }},
      {11, item::kKey2, "f5", "Clip6.mv37", [] {}, "Clip6.mv37.mchit1", "Clip6.mv37", "a3",
       [] { return isFlagSet(V::KeyHitArr, 2); }},
      {12, item::kKettle1, "f2", "Clip3.mv14", [] {}, "Clip3.mv14.box1.mchit1", "Clip3.mv14.box1", "a2",
       [] { return V::kettle_hitted; }},
      {19, item::kRiceStraw, "f1", "Clip2.mv10", [] {}, "Clip2.mv10.box1.mchit1", "Clip2.mv10.box1", "a2",
       [] { return V::ricestraw_hitted; }},
      {20, item::kMilkcan1, "f1", "Clip2.mv10", [] { V::ricestraw_hitted = true; }, "Clip2.mv10.box1.mchit1",
       "Clip2.mv10.box1", "a4", [] { return isFlagSet(V::MilkcanHitArr, 1); }},
      {39, item::kPiece1, "f4", "Clip5.mv32", [] { setFlag(V::OpenArr, 7); }, "Clip5.mv32.box1.mchit1",
       "Clip5.mv32.box1", "a2", [] { return isFlagSet(V::PieceHitArr, 1); }},
      {40, item::kPiece2, "f4", "Clip5.mv32", [] { setFlag(V::OpenArr, 7); }, "Clip5.mv32.box1.mchit1",
       "Clip5.mv32.box1", "a2", [] { return isFlagSet(V::PieceHitArr, 2); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("row " + std::to_string(r.row));
    DoorPlay p({r.item});
    r.before();
    p.walkTo(r.screen);
    p.open(r.closeUp);
    Clip* target = p.at(r.target);
    ASSERT_TRUE(target && target->shown());
    EXPECT_GE(std::min(target->bounds().w, target->bounds().h), 48);  // a fingertip hits it
    p.drop(r.item, r.target);
    EXPECT_TRUE(r.done());
    EXPECT_FALSE(p.holds(r.item));
    EXPECT_EQ(p.at(r.clip)->currentLabel(), r.label);
  }
}

}  // namespace
}  // namespace bg::test
