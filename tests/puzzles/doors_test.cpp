// The eight numbered doors on the real game, one table of where each lies and what it needs first: a shut
// door offers its opener, an opened one opens at once on every later visit, and what lies behind it is
// taken once. Also the mirrors that copy a door while its view is closed, and a save made in the middle of
// an opening animation.
#include "puzzles/doors.h"

#include <gtest/gtest.h>

#include "state/game_data.h"
#include "tests/puzzles/door_play.h"

namespace bg::test {
namespace {

using V = MyVar;

// Where a door's view is shown and what must be true before its opener appears.
struct DoorCase {
  int door;
  const char* screen;   // the scene, or nullptr for a door of the examine panel
  const char* closeUp;  // the close-up's path in its scene
  int examined;         // the item the examine panel shows, for a panel door
  void (*needs)();      // the uses the door needs first, as the drop rules record them
  int retires;          // the close-up retired by taking what lies behind (0: none)
};

const DoorCase kCases[] = {
    {door::kBook, nullptr, "", item::kBook, [] {}, 0},
    {door::kStove, "f2", "Clip3.mv14", 0, [] { V::kettle_hitted = true; }, 14},
    {door::kMailbox, "f2", "Clip3.mv23", 0, [] {}, 23},
    {door::kStall, "f1", "Clip2.mv10", 0,
     [] {
       V::ricestraw_hitted = true;
       setFlag(V::MilkcanHitArr, 1);
     },
     10},
    {door::kIconBox, nullptr, "", item::kIconBox, [] {}, 0},
    {door::kCabinet, "f1", "Clip2.mv11", 0, [] {}, 11},
    {door::kFarmLock, "f4", "Clip5.mv32", 0, [] {}, 0},
    {door::kBallRing, "f4", "Clip5.mv30", 0, [] {}, 0},
};

std::string viewPath(const DoorCase& c) { return c.screen ? std::string(c.closeUp) + ".box1" : "panel.box1"; }

// Shows the door's view: walks to its scene and opens its close-up, or examines its item.
Clip* showDoor(DoorPlay& p, const DoorCase& c) {
  if (c.screen) {
    p.walkTo(c.screen);
    p.open(c.closeUp);
  } else {
    p.examine(c.examined);
  }
  return p.at(viewPath(c));
}

void hideDoor(DoorPlay& p, const DoorCase& c) {
  if (c.screen) p.close();
  else p.putAway();
}

TEST(Doors, AShutDoorOffersItsOpenerAndWhatLiesBehindIsTakenOnce) {
  for (const DoorCase& c : kCases) {
    const DoorDef& d = *doorDef(c.door);
    SCOPED_TRACE("door " + std::to_string(c.door));
    DoorPlay p(c.examined ? std::vector<int>{c.examined} : std::vector<int>{});
    c.needs();
    Clip* view = showDoor(p, c);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->currentLabel(), d.closedAt);
    Clip* opener = view->child(d.opener);
    ASSERT_TRUE(opener && opener->shown());
    EXPECT_TRUE(opener->buttonMode());

    ASSERT_TRUE(p.tap(viewPath(c) + "." + d.opener));
    EXPECT_TRUE(isFlagSet(V::OpenArr, c.door));
    if (d.animated) {
      EXPECT_TRUE(view->isPlaying());
      EXPECT_FALSE(p.inputOn());  // the opening runs with input off
      p.wait(60 * kStateMs);
    }
    EXPECT_EQ(view->currentLabel(), d.openAt);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_TRUE(p.inputOn());

    if (*d.behind.child) {
      const std::string behind = viewPath(c) + "." + d.behind.child;
      Clip* item = p.at(behind);
      ASSERT_TRUE(item && item->shown());
      EXPECT_TRUE(item->buttonMode());
      ASSERT_TRUE(p.tap(behind));
      EXPECT_TRUE(d.behind.taken.isSet());
      EXPECT_TRUE(p.holds(d.behind.item));
      EXPECT_FALSE(item->shown());
      EXPECT_FALSE(p.tap(behind));  // hidden: it cannot be taken twice
      EXPECT_EQ(std::ranges::count(p.ads().inventory().array, d.behind.item), 1);
      p.wait(1500);  // the take's flight
    }
    if (c.retires) {
      EXPECT_TRUE(isFlagSet(V::FrmArr, c.retires));
    }

    // Back again: open at once, nothing behind it any more; a retired close-up is no hotspot.
    hideDoor(p, c);
    if (c.retires) {
      EXPECT_FALSE(p.at(c.closeUp)->buttonMode());
    }
    if (c.screen && c.retires) continue;
    // An examined item taken apart for what it held (the icon box) has left the strip: nothing to look at.
    if (!c.screen && !p.holds(c.examined)) continue;
    view = showDoor(p, c);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->currentLabel(), d.openAt);
    EXPECT_FALSE(view->isPlaying());
    if (*d.behind.child) {
      EXPECT_FALSE(p.at(viewPath(c) + "." + d.behind.child)->shown());
    }
  }
}

TEST(Doors, AnOpenedDoorOpensAtOnceWithNoClickAndNoAnimation) {
  for (const DoorCase& c : kCases) {
    const DoorDef& d = *doorDef(c.door);
    SCOPED_TRACE("door " + std::to_string(c.door));
    DoorPlay p(c.examined ? std::vector<int>{c.examined} : std::vector<int>{});
    c.needs();
    setFlag(V::OpenArr, c.door);
    Clip* view = showDoor(p, c);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->currentLabel(), d.openAt);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_TRUE(p.inputOn());
    if (Clip* opener = view->child(d.opener)) {
      EXPECT_FALSE(opener->buttonMode());
    }
    if (*d.behind.child) {
      EXPECT_TRUE(view->child(d.behind.child)->buttonMode());
    }
  }
}

TEST(Doors, DoorsThatNeedItemsFirstOfferNoOpenerBeforeThem) {
  // The stove without the kettle, the stall without the straw, then without the milk can.
  struct Case {
    const DoorCase* c;
    void (*partly)();
    const char* restsAt;
  };
  const Case cases[] = {
      {&kCases[1], [] {}, "a1"}, {&kCases[3], [] {}, "a1"}, {&kCases[3], [] { V::ricestraw_hitted = true; }, "a3"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.c->closeUp) + " at " + k.restsAt);
    DoorPlay p;
    k.partly();
    Clip* view = showDoor(p, *k.c);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->currentLabel(), k.restsAt);
    Clip* opener = view->child(doorDef(k.c->door)->opener);
    EXPECT_FALSE(opener && opener->buttonMode());
    if (opener) p.tap(viewPath(*k.c) + "." + doorDef(k.c->door)->opener);
    EXPECT_FALSE(isFlagSet(V::OpenArr, k.c->door));
  }
}

TEST(Doors, TheBookSetsItsClueEachTimeItLiesOpenAndTheIconBoxLeavesWithItsIcon) {
  DoorPlay p({item::kIconBox, item::kBook});
  p.examine(item::kBook);
  ASSERT_TRUE(p.tap("panel.box1.open1door"));
  EXPECT_TRUE(V::BookClue);
  EXPECT_EQ(p.ads().icon(item::kBook)->child("bb")->currentFrame(), 2);
  p.putAway();
  V::BookClue = false;  // examining the open book sets it again
  p.examine(item::kBook);
  EXPECT_TRUE(V::BookClue);
  p.putAway();
  EXPECT_EQ(p.ads().icon(item::kBook)->child("bb")->currentFrame(), 2);  // the icon's own mirror

  p.examine(item::kIconBox);
  ASSERT_TRUE(p.tap("panel.box1.open5door"));
  EXPECT_EQ(p.ads().icon(item::kIconBox)->child("bb")->currentFrame(), 2);
  ASSERT_TRUE(p.tap("panel.box1.icon1"));
  EXPECT_EQ(V::icon1Num, 1);
  EXPECT_TRUE(p.holds(item::kIcon));
  EXPECT_FALSE(p.holds(item::kIconBox));
}

TEST(Doors, SceneMirrorsFollowTheDoors) {
  DoorPlay p;
  p.walkTo("f2");
  Clip* kettle = p.at("Clip3.mv14.kettle2");
  ASSERT_TRUE(kettle);
  EXPECT_FALSE(kettle->visible());
  struct Step {
    void (*apply)();
    bool kettleShown;
  };
  const Step steps[] = {{[] { V::kettle_hitted = true; }, true},
                        {[] { setFlag(V::OpenArr, door::kStove); }, true},
                        {[] { setFlag(V::KettleTakeArr, 2); }, false}};
  for (const Step& s : steps) {
    s.apply();
    p.walkTo("f3");
    p.walkTo("f2");
    EXPECT_EQ(p.at("Clip3.mv14.kettle2")->visible(), s.kettleShown);
  }
  EXPECT_EQ(p.at("Clip3.mv23.box")->currentFrame(), 1);
  setFlag(V::OpenArr, door::kMailbox);
  p.walkTo("f3");
  p.walkTo("f2");
  EXPECT_EQ(p.at("Clip3.mv23.box")->currentFrame(), 2);
  EXPECT_TRUE(p.at("Clip3.mv23.box.magnet")->visible());
  V::magnetNum = 1;
  p.walkTo("f3");
  p.walkTo("f2");
  EXPECT_FALSE(p.at("Clip3.mv23.box.magnet")->visible());
}

TEST(Doors, ASaveInTheMiddleOfAnOpeningContinuesOpenWithInputOn) {
  DoorPlay p;
  V::kettle_hitted = true;
  p.walkTo("f2");
  p.open("Clip3.mv14");
  ASSERT_TRUE(p.tap("Clip3.mv14.box1.open2door"));
  p.wait(10 * kStateMs);
  ASSERT_FALSE(p.inputOn());
  p.ads().handleDeactivate();  // the app goes to the background: the game is saved
  // A new process; Continue brings the close-up back.
  const std::string splash = "wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\nwait 0\n";
  ASSERT_EQ(p.g.run(splash + "tap loadbtn\n"), 0) << p.g.output();
  EXPECT_EQ(p.ads().currentLabel(), "f2");
  Clip* view = p.at("Clip3.mv14.box1");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->currentLabel(), "a4");
  EXPECT_FALSE(view->isPlaying());
  EXPECT_TRUE(p.inputOn());
  ASSERT_TRUE(p.tap("Clip3.mv14.box1.kettle2"));
  EXPECT_TRUE(p.holds(item::kKettle2));
}

}  // namespace
}  // namespace bg::test
