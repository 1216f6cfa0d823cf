// The tools used several times, the lens and the removals for good, on the real game: a tool comes back
// once per use, from the clip that reacted to it, and leaves the strip after its last use.
#include "inventory/tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

constexpr double kReturnMs = 300;  // the returning tool's flight into slot 0

int held(Ads& a, int item) { return int(std::ranges::count(a.inventory().array, item)); }

bool inputOn(Ads& a) { return a.mouseChildren(); }

bool onSlot(Ads& a, int item, int slot) {
  Clip* icon = a.icon(item);
  Clip* marker = a.find("pannals.content.nn" + std::to_string(slot));
  return icon && marker && icon->x() == marker->x() && icon->y() == marker->y();
}

// One use of a tool: the drop rule has set its flag and taken the tool out of the strip; the reacting clip
// is then shown again (the close-up opened) and its resting state answers the use.
struct Use {
  const char* screen;
  const char* closeUp;  // path of the close-up in the scene, or nullptr to call `back` directly
  std::function<void()> flag;
};

struct ToolCase {
  const char* name;
  int item;
  void (InventoryStrip::*back)();
  std::function<void()> before;  // uses made elsewhere, before these
  std::vector<Use> uses;
};

TEST(Tools, EachToolComesBackOncePerUseAndLeavesAfterItsLast) {
  auto hammer = [](int k) { return [k] { setFlag(MyVar::HammerHitArr, k); }; };
  auto fork = [](int k) { return [k] { setFlag(MyVar::ForkHitArr, k); }; };
  auto kettle = [](int k) { return [k] { setFlag(MyVar::KettleHitArr, k); }; };
  auto scissors = [](int k) { return [k] { setFlag(MyVar::ScissorsHitArr, k); }; };
  // The beds take the kettle once forked and sown; the kettle's first use (close-up mv36) is done.
  auto bedsReady = [] {
    for (int n = 1; n <= 3; ++n) setFlag(MyVar::ForkHitArr, n), setFlag(MyVar::SeedboxHitArr, n);
    MyVar::fork1_hitted = MyVar::fork2_hitted = MyVar::fork3_hitted = true;
    setFlag(MyVar::KettleHitArr, 1);
    MyVar::kettle1_hitted = true;
  };
  const ToolCase cases[] = {
      {"hammer, pegs first",
       2,
       &InventoryStrip::HammerFun,
       [] {},
       {{"f3", "Clip4.mv26", hammer(2)},
        {"f3", "Clip4.mv26", hammer(1)},
        {"f2", "Clip3.mv17", hammer(5)},
        {"f3", "Clip4.mv26", hammer(4)},
        {"f3", "Clip4.mv26", hammer(3)}}},
      {"hammer, log last",
       2,
       &InventoryStrip::HammerFun,
       [] {},
       {{"f3", "Clip4.mv26", hammer(1)},
        {"f3", "Clip4.mv26", hammer(2)},
        {"f3", "Clip4.mv26", hammer(3)},
        {"f3", "Clip4.mv26", hammer(4)},
        {"f2", "Clip3.mv17", hammer(5)}}},
      {"fork",
       18,
       &InventoryStrip::ForkFun,
       [] {},
       {{"f2", "Clip3.mv22", fork(3)}, {"f2", "Clip3.mv20", fork(1)}, {"f2", "Clip3.mv21", fork(2)}}},
      {"kettle",
       10,
       &InventoryStrip::KettleFun,
       bedsReady,
       {{"f2", "Clip3.mv21", kettle(3)}, {"f2", "Clip3.mv22", kettle(4)}, {"f2", "Clip3.mv20", kettle(2)}}},
      {"scissors",
       27,
       &InventoryStrip::ScissorsFun,
       [] {},
       {{"main", nullptr, scissors(1)}, {"main", nullptr, scissors(2)}}},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness g;
    ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
    Ads& a = g.ads();
    c.before();
    a.inventory().array = {7, 13};
    a.inventory().layOutStrip();
    for (size_t u = 0; u < c.uses.size(); ++u) {
      SCOPED_TRACE("use " + std::to_string(u + 1));
      const Use& use = c.uses[u];
      c.uses[u].flag();
      a.inventory().removeFromArray(c.item);  // the drop took it out of the strip
      a.gotoScreen(use.screen == std::string("main") ? "f1" : "main");
      a.gotoScreen(use.screen);
      for (int shown = 0; shown < 2; ++shown) {  // the second showing answers nothing more
        if (use.closeUp) {
          ASSERT_TRUE(g.tap(use.closeUp));
          g.wait(kReturnMs);
          EXPECT_TRUE(inputOn(a));
          ASSERT_TRUE(g.tap("Down_btn"));
        } else if (shown == 0) {
          (a.inventory().*c.back)();
          g.wait(kReturnMs);
          EXPECT_TRUE(inputOn(a));
        }
        if (u + 1 < c.uses.size()) {
          EXPECT_EQ(held(a, c.item), 1);
          EXPECT_TRUE(onSlot(a, c.item, 0));
        } else {
          EXPECT_EQ(held(a, c.item), 0);
          EXPECT_EQ(a.icon(c.item)->x(), InventoryStrip::kRemovedIconX);
          EXPECT_FALSE(a.inventory().coomonboo);
        }
      }
    }
    EXPECT_EQ(a.inventory().array, (std::vector<int>{7, 13}));
  }
}

TEST(Tools, AReturnNeverPutsAToolInTheStripTwice) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  Ads& a = g.ads();
  setFlag(MyVar::HammerHitArr, 1);  // a record whose hammer is both used and held
  a.inventory().array = {2, 7};
  a.inventory().HammerFun();
  g.wait(kReturnMs);
  EXPECT_EQ(a.inventory().array, (std::vector<int>{2, 7}));
}

TEST(Tools, TheSizeClueNeedsTheFourPegsAndNotTheLog) {
  struct Case {
    const char* name;
    std::vector<int> uses;  // HammerHitArr elements answered, in order
    bool sizeClue;
  } cases[] = {
      {"four pegs, log never", {1, 2, 3, 4}, true},
      {"log and three pegs", {5, 1, 2, 3}, false},
      {"log between the pegs", {4, 5, 3, 1, 2}, true},
  };
  bool* guards[] = {nullptr,
                    &MyVar::hammer1_hitted,
                    &MyVar::hammer2_hitted,
                    &MyVar::hammer3_hitted,
                    &MyVar::hammer4_hitted,
                    &MyVar::hammer5_hitted};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness g;
    ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
    for (int k : c.uses) {
      setFlag(MyVar::HammerHitArr, k);
      *guards[k] = true;
      g.ads().inventory().HammerFun();
      g.wait(kReturnMs);
      g.ads().inventory().removeFromArray(2);
    }
    EXPECT_EQ(MyVar::SizeClue, c.sizeClue);
  }
}

TEST(Tools, EachRemovalTakesItsItemOutForGoodAndClosesTheGap) {
  struct Case {
    void (InventoryStrip::*remove)();
    int item;
  } cases[] = {{&InventoryStrip::HammerTakeFun, 2},  {&InventoryStrip::ScissorsTakeFun, 27},
               {&InventoryStrip::KettleTakeFun, 10}, {&InventoryStrip::ForkTakeFun, 18},
               {&InventoryStrip::Book1TakeFun, 7},   {&InventoryStrip::Apple1TakeFun, 11},
               {&InventoryStrip::LensTakeFun, 5},    {&InventoryStrip::Bowl3TakeFun, 22},
               {&InventoryStrip::IconboxTakeFun, 33}};
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  Ads& a = g.ads();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    a.inventory().array = {4, c.item, 6};
    a.inventory().layOutStrip();
    a.icon(6)->gotoAndStop(2);  // a carried look, reset by the removal
    (a.inventory().*c.remove)();
    EXPECT_EQ(a.inventory().array, (std::vector<int>{4, 6}));
    EXPECT_EQ(a.icon(c.item)->x(), InventoryStrip::kRemovedIconX);
    EXPECT_TRUE(onSlot(a, 6, 1));
    EXPECT_EQ(a.icon(6)->currentFrame(), 1);
  }
}

TEST(Tools, TheLensComesBackOnlyWhileItIsOutOnTheApple) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  Ads& a = g.ads();
  MyVar::lensNum = 1;
  a.inventory().array = {5};
  a.inventory().LensFun();  // in the strip, not out on the apple
  g.wait(kReturnMs);
  EXPECT_EQ(a.inventory().array, (std::vector<int>{5}));

  a.inventory().removeFromArray(5);
  MyVar::lens_hitted = true;
  a.inventory().LensFun();
  EXPECT_FALSE(MyVar::lens_hitted);
  g.wait(kReturnMs);
  EXPECT_EQ(a.inventory().array, (std::vector<int>{5}));
  EXPECT_TRUE(onSlot(a, 5, 0));
  a.inventory().LensFun();  // answered already
  g.wait(kReturnMs);
  EXPECT_EQ(a.inventory().array, (std::vector<int>{5}));
}

TEST(Tools, ALensSavedWhileOutComesBackWhenTheGameContinuesUnlessTheAppleIsSolved) {
  const std::string splash = "wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\nwait 0\n";
  for (bool appleDone : {false, true}) {
    SCOPED_TRACE(appleDone ? "apple solved" : "apple not solved");
    GameHarness g;
    std::string out = "set lensNum 1\nset lens_hitted true\nset AppleDone " +
                      std::string(appleDone ? "true" : "false") + "\nset cupNum 1\nset Ads.array [6]\ndeactivate\n";
    ASSERT_EQ(g.run(GameHarness::newGame() + out), 0) << g.output();
    ASSERT_EQ(g.run(splash + "tap loadbtn\nwait 300\nget Ads.array\nget lens_hitted\n"), 0) << g.output();
    auto r = g.replies();
    ASSERT_EQ(r.size(), 2u) << g.output();
    EXPECT_EQ(r[0]["value"], appleDone ? nlohmann::json::array({6}) : nlohmann::json::array({5, 6}));
    EXPECT_EQ(r[1]["value"], appleDone);
  }
}

}  // namespace
}  // namespace bg::test
