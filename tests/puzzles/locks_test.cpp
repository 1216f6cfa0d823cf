// The code and sequence locks on the real game: each lock opens on the code its clue shows only once the
// clue is found and only on a click, opens 300 ms later with input blocked, offers its reward and shows
// itself open in the scene; near misses and misses, the Icon lock's opening, the Apple lock's seed boxes and
// a game saved in the middle of an opening. The codes and labels below are the player's, written here
// apart from the game's lock table, so that a wrong row in that table fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "puzzles/lock_table.h"
#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

const std::string kSplash = "wait " + std::to_string(GameHarness::kSplashMs) + "\nservice admob close\nwait 0\n";
constexpr double kStateMs = 1000.0 / 30;
constexpr double kOpeningMs = 30 * kStateMs;  // longer than any opening animation
constexpr double kTakeMs = 1100;              // a take's flight into the strip
constexpr double kOpenDelayMs = 300;          // from the solving click to the opening animation

// What the player knows of a lock: its code as its clue shows it, and the labels of its view.
struct LockCase {
  const char* name;
  bool wheels;            // wheels turned to target states; else buttons pressed in order
  std::vector<int> code;  // the target state of each wheel, or the button of each click
  const char* input;      // the label of the input state
  const char* opening;    // the label the opening plays from
  const char* reward;     // the label where the reward is offered
};

// clang-format off
const LockCase kLockCases[] = {
    {"Wood", false, {1, 1, 1, 2, 3, 3}, "a1", "a2", "a3"},
    {"Color", true, {4, 5, 6, 2}, "a2", "a3", "a4"},
    {"Arrow", true, {2, 4, 2, 4}, "a2", "a3", "a4"},
    {"Symbol", true, {4, 2, 3, 5}, "a2", "a3", "a4"},
    {"Icon", false, {1, 2, 3, 4, 5}, "a2", "a2", "a4"},  // opens from the state it stands at
    {"Apple", true, {5, 4, 2, 3}, "a2", "a3", "a4"},
    {"Level", true, {4, 10}, "a2", "a3", "a4"},
};
// clang-format on

const LockCase& lockCase(const char* name) {
  for (const LockCase& c : kLockCases)
    if (std::string(c.name) == name) return c;
  ADD_FAILURE() << "no lock case " << name;
  return kLockCases[0];
}

// Where close-up k lies: its scene and its container.
struct Place {
  const char* screen;
  std::string closeUp;
};

Place placeOf(const LockDef& lock) {
  struct Range {
    int last;
    const char* screen;
    const char* container;
  };
  static constexpr Range kScenes[] = {{5, "main", "Clip1"}, {12, "f1", "Clip2"}, {23, "f2", "Clip3"},
                                      {28, "f3", "Clip4"},  {33, "f4", "Clip5"}, {39, "f5", "Clip6"}};
  for (const Range& r : kScenes)
    if (lock.closeUp <= r.last) return {r.screen, std::string(r.container) + ".mv" + std::to_string(lock.closeUp)};
  return {"", ""};
}

// One lock on the real game: its close-up opened, its inputs clicked, its view looked at.
class LockRun {
 public:
  LockRun(GameHarness& g, const char* name)
      : g_(g), lock_(*findLock(name)), case_(lockCase(name)), at_(placeOf(lock_)) {}

  void enterScene() {
    g_.ads().gotoScreen(std::string(at_.screen) == "main" ? "f1" : "main");
    g_.ads().gotoScreen(at_.screen);
  }
  /// Opens the close-up and, for a lid lock, the lid.
  void open() {
    ASSERT_TRUE(g_.tap(at_.closeUp)) << at_.closeUp;
    if (lock_.lid) {
      ASSERT_TRUE(g_.tap(at_.closeUp + ".box1.door1"));
    }
  }
  /// Closes the lid with the back button (lid locks), then the close-up.
  void close() {
    if (lock_.lid && g_.shown(at_.closeUp + ".box1.Down_btn1")) {
      ASSERT_TRUE(g_.tap(at_.closeUp + ".box1.Down_btn1"));
    }
    ASSERT_TRUE(g_.tap("Down_btn"));
  }
  void click(int k) { ASSERT_TRUE(g_.tap(at_.closeUp + ".box1.d" + std::to_string(k))) << k; }
  /// The clicks of `code` from the input state's start: each wheel from state 1 to its target, or each
  /// button in turn.
  void dial(const std::vector<int>& code) {
    for (size_t p = 0; p < code.size(); ++p) {
      const int input = case_.wheels ? int(p) + 1 : code[p];
      const int clicks = case_.wheels ? code[p] - 1 : 1;
      for (int n = 0; n < clicks; ++n) click(input);
    }
  }
  void dialCode() { dial(case_.code); }
  void setClues(bool v) {
    for (bool* clue : lock_.clues)
      if (clue) *clue = v;
  }
  Clip& view() { return *g_.ads().find(at_.closeUp + ".box1"); }
  Clip* inView(const std::string& name) { return g_.ads().find(at_.closeUp + ".box1." + name); }
  bool inputOn() { return g_.ads().mouseChildren(); }

  const LockDef& lock() const { return lock_; }
  const LockCase& player() const { return case_; }
  const Place& at() const { return at_; }

 private:
  GameHarness& g_;
  const LockDef& lock_;
  const LockCase& case_;
  Place at_;
};

bool held(Ads& a, int item) { return std::ranges::count(a.inventory().array, item) == 1; }

bool allRetired(const LockDef& lock) {
  for (int k : lock.retireOnSolve)
    if (k && !isFlagSet(MyVar::FrmArr, k)) return false;
  return true;
}

// The items that gave the Apple and Level clues, held when their lock is solved, leave the strip.
std::vector<int> examinedItems(const LockDef& lock) {
  if (std::string(lock.name) == "Apple") return {item::kApple, item::kLens};
  if (std::string(lock.name) == "Level") return {item::kBowl3};
  return {};
}

std::vector<std::string> rewardsOf(const LockDef& lock) {
  if (lock.seedBoxes) return {"seedbox1", "seedbox2", "seedbox3"};
  return {lock.reward.child};
}

TEST(Locks, EachLockOpensOnlyOnAClickAfterItsClueAndGivesItsReward) {
  for (const char* name : {"Wood", "Color", "Arrow", "Symbol", "Icon", "Apple", "Level"}) {
    SCOPED_TRACE(name);
    GameHarness g;
    ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
    Ads& a = g.ads();
    LockRun r(g, name);
    const LockDef& lock = r.lock();
    const LockCase& player = r.player();
    a.inventory().array = examinedItems(lock);
    a.inventory().layOutStrip();
    r.enterScene();
    r.open();
    const std::string input = player.input;
    EXPECT_EQ(r.view().currentLabel(), input);

    // Wheels do not wrap: a wheel clicked past its last state stays there.
    if (player.wheels) {
      int states = r.inView("d1")->totalFrames();
      for (int n = 0; n <= states; ++n) r.click(1);
      EXPECT_EQ(r.inView("d1")->currentFrame(), states);
      r.close();
      r.open();
      EXPECT_EQ(r.inView("d1")->currentFrame(), 1);
    }

    // The right code with the clue still missing does nothing, now or once the clue is found.
    r.dialCode();
    g.wait(kOpeningMs);
    EXPECT_FALSE(*lock.done);
    EXPECT_EQ(r.view().currentLabel(), input);
    EXPECT_TRUE(r.inView("d1")->buttonMode());
    r.setClues(true);
    g.wait(kOpeningMs);
    EXPECT_FALSE(*lock.done);
    EXPECT_EQ(r.view().currentLabel(), input);

    // A wheel already at its last state and its target takes a click and stays: that click opens the lock.
    // Elsewhere the code is dialled afresh on the next visit.
    int lastWheel = 0;
    for (size_t p = 0; player.wheels && p < player.code.size(); ++p)
      if (player.code[p] == r.inView("d" + std::to_string(p + 1))->totalFrames()) lastWheel = int(p) + 1;
    if (lastWheel) {
      r.click(lastWheel);
    } else {
      r.close();
      r.open();
      r.dialCode();
    }
    EXPECT_TRUE(*lock.done);
    EXPECT_TRUE(allRetired(lock));
    for (int id : examinedItems(lock)) EXPECT_FALSE(held(a, id)) << id;
    EXPECT_FALSE(r.inputOn());
    if (lock.lid) {
      EXPECT_TRUE(g.shown("Down_btn"));
      EXPECT_FALSE(r.inView("Down_btn1") && r.inView("Down_btn1")->shown());
    }
    for (int k = 1; k <= lock.inputs; ++k) EXPECT_FALSE(r.inView("d" + std::to_string(k))->buttonMode()) << k;

    // 300 ms later, not sooner, the opening plays with input blocked, then the reward is offered.
    g.wait(kOpenDelayMs - 1);
    EXPECT_EQ(r.view().currentLabel(), input);
    EXPECT_FALSE(r.view().isPlaying());
    g.wait(1);
    EXPECT_TRUE(r.view().isPlaying());
    EXPECT_EQ(r.view().currentLabel(), player.opening);
    g.wait(2 * kStateMs);
    EXPECT_GE(r.view().currentFrame(), lock.blockAt);
    EXPECT_FALSE(r.inputOn());
    g.wait(kOpeningMs);
    EXPECT_EQ(r.view().currentLabel(), player.reward);
    EXPECT_TRUE(r.inputOn());
    for (const std::string& reward : rewardsOf(lock)) {
      ASSERT_TRUE(r.inView(reward) && r.inView(reward)->buttonMode()) << reward;
      ASSERT_TRUE(g.tap(r.at().closeUp + ".box1." + reward));
      g.wait(kTakeMs);
    }
    if (lock.seedBoxes) {
      for (int id : {item::kSeedbox1, item::kSeedbox2, item::kSeedbox3}) EXPECT_TRUE(held(a, id)) << id;
      EXPECT_EQ(MyVar::SeedboxTakeCount, 3);
    } else {
      EXPECT_TRUE(held(a, lock.reward.item));
      EXPECT_TRUE(lock.reward.taken.isSet());
      if (lock.reward.stopAt) {
        EXPECT_EQ(r.view().currentLabel(), lock.reward.stopAt);
      }
    }
    EXPECT_TRUE(isFlagSet(MyVar::FrmArr, lock.closeUp));

    // The scene picture shows the lock open and its reward gone; the close-up is retired.
    ASSERT_TRUE(g.tap("Down_btn"));
    Clip* closeUp = a.find(r.at().closeUp);
    EXPECT_EQ(closeUp->child("box")->currentFrame(), 2);
    for (const std::string& reward : rewardsOf(lock)) EXPECT_FALSE(closeUp->find("box." + reward)->visible()) << reward;
    EXPECT_FALSE(closeUp->buttonMode());
  }
}

TEST(Locks, OpeningTheSignpostFindsTheArrowClueAndTheSolvedLeafLockShowsOpen) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  Ads& a = g.ads();
  a.gotoScreen("f2");
  EXPECT_FALSE(MyVar::ArrowClue);  // the signpost in the scene gives nothing
  ASSERT_TRUE(g.tap("Clip3.mv16"));
  EXPECT_TRUE(MyVar::ArrowClue);
  // The Leaf lock's scene picture changes with its Done flag and hides nothing.
  a.gotoScreen("main");
  EXPECT_EQ(a.find("Clip1.mv4.box")->currentFrame(), 1);
  MyVar::LeafDone = true;
  a.gotoScreen("f1");
  a.gotoScreen("main");
  EXPECT_EQ(a.find("Clip1.mv4.box")->currentFrame(), 2);
}

// Every wheel but one at its target, or every click but one on its button, leaves the lock shut with its
// clue found; a wheel one short opens on the click that brings it to its target.
TEST(Locks, ANearMissStaysShutAndTheClickThatCompletesTheCodeOpens) {
  for (const LockCase& c : kLockCases) {
    SCOPED_TRACE(c.name);
    GameHarness g;
    ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
    LockRun r(g, c.name);
    r.setClues(true);
    r.enterScene();
    for (size_t wrong = 0; wrong < c.code.size(); ++wrong) {
      SCOPED_TRACE(wrong + 1);
      std::vector<int> near = c.code;
      // One wheel a state short of its target (every target is past state 1), or one click on another button.
      near[wrong] = c.wheels ? near[wrong] - 1 : near[wrong] == 1 ? 2 : 1;
      r.open();
      r.dial(near);
      g.wait(kOpeningMs);
      EXPECT_FALSE(*r.lock().done);
      EXPECT_EQ(r.view().currentLabel(), c.input);
      if (c.wheels && wrong + 1 == c.code.size()) {
        r.click(int(wrong) + 1);
        EXPECT_TRUE(*r.lock().done);
      } else {
        r.close();
      }
    }
  }
}

TEST(Locks, AMissedSequenceStaysShutUntilItsInputStateIsEnteredAgain) {
  struct Case {
    const char* lock;
    std::vector<int> miss;  // a wrong start, then the right code: still shut
  };
  for (const Case& c : {Case{"Wood", {1, 1, 2}}, Case{"Icon", {1, 2, 4}}}) {
    SCOPED_TRACE(c.lock);
    GameHarness g;
    ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
    LockRun r(g, c.lock);
    r.setClues(true);
    r.enterScene();
    r.open();
    for (int k : c.miss) r.click(k);
    r.dialCode();
    g.wait(kOpeningMs);
    EXPECT_FALSE(*r.lock().done);
    // The Icon lock's back button and lid, or closing and opening the Wood lock's close-up, start afresh.
    r.close();
    r.open();
    r.dialCode();
    EXPECT_TRUE(*r.lock().done);
  }
}

TEST(Locks, TheIconLockPlaysOnFromTheStateItStandsAtWithoutArmingItsButtonsAgain) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  LockRun r(g, "Icon");
  r.setClues(true);
  r.enterScene();
  r.open();
  r.dialCode();
  g.wait(kOpenDelayMs - 1);
  EXPECT_EQ(r.view().currentFrame(), 2);
  EXPECT_FALSE(r.view().isPlaying());
  for (int ms = 0; ms < 100 && r.view().currentFrame() == 2; ++ms) g.wait(1);
  EXPECT_EQ(r.view().currentFrame(), 3);
  // Had the input state run again, it would have hidden the Down arrow and armed the buttons.
  EXPECT_TRUE(g.shown("Down_btn"));
  for (int k = 1; k <= 5; ++k) EXPECT_FALSE(r.inView("d" + std::to_string(k))->buttonMode()) << k;
  EXPECT_FALSE(r.inputOn());
  g.wait(kOpeningMs);
  EXPECT_EQ(r.view().currentLabel(), "a4");
  EXPECT_TRUE(r.inputOn());
  EXPECT_TRUE(r.inView("lock1")->buttonMode());
}

TEST(Locks, TheAppleLockRetiresWithItsThirdSeedBoxOnly) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  LockRun r(g, "Apple");
  MyVar::AppleDone = true;
  r.enterScene();
  ASSERT_TRUE(g.tap(r.at().closeUp));
  ASSERT_EQ(r.view().currentLabel(), "a4");
  for (const char* box : {"seedbox2", "seedbox3"}) {
    ASSERT_TRUE(g.tap(r.at().closeUp + ".box1." + box));
    g.wait(kTakeMs);
  }
  EXPECT_FALSE(isFlagSet(MyVar::FrmArr, 35));
  ASSERT_TRUE(g.tap("Down_btn"));
  Clip* box = g.ads().find(r.at().closeUp + ".box");
  EXPECT_TRUE(box->child("seedbox1")->visible());
  EXPECT_FALSE(box->child("seedbox2")->visible());
  EXPECT_FALSE(box->child("seedbox3")->visible());

  // The next visit offers only the first box; taking it retires the close-up.
  ASSERT_TRUE(g.tap(r.at().closeUp));
  EXPECT_TRUE(r.inView("seedbox1")->shown());
  EXPECT_FALSE(r.inView("seedbox2")->shown());
  EXPECT_FALSE(r.inView("seedbox3")->shown());
  ASSERT_TRUE(g.tap(r.at().closeUp + ".box1.seedbox1"));
  g.wait(kTakeMs);
  EXPECT_TRUE(isFlagSet(MyVar::FrmArr, 35));
  EXPECT_EQ(g.ads().inventory().array, (std::vector<int>{item::kSeedbox1, item::kSeedbox3, item::kSeedbox2}));
}

TEST(Locks, AGameSavedInTheMiddleOfAnOpeningContinuesAtTheReward) {
  GameHarness g;
  // The Color lock in "f3" opened by taps, and the app sent to the background five states into the opening.
  std::string script = GameHarness::newGame() + "set ColorClue true\ntap Right_btn\ntap Right_btn\ntap Right_btn\n" +
                       "tap Clip4.mv25\ntap Clip4.mv25.box1.door1\n";
  const LockDef& color = *findLock("Color");
  const std::vector<int>& code = lockCase("Color").code;
  for (size_t p = 0; p < code.size(); ++p)
    for (int n = 1; n < code[p]; ++n) script += "tap Clip4.mv25.box1.d" + std::to_string(p + 1) + "\n";
  script += "wait " + std::to_string(int(kOpenDelayMs + 5 * kStateMs)) + "\ndeactivate\n";
  ASSERT_EQ(g.run(script), 0) << g.output();
  {
    LockRun r(g, "Color");
    ASSERT_FALSE(r.inputOn());
    ASSERT_GT(r.view().currentFrame(), color.blockAt);
    ASSERT_LT(r.view().currentFrame(), color.unblockAt);
  }
  // The process ends here as it would in the background, saving the game; Continue rebuilds it.
  ASSERT_EQ(g.run(kSplash + "tap loadbtn\nwait 100\n"), 0) << g.output();
  LockRun r(g, "Color");
  EXPECT_TRUE(*r.lock().done);
  EXPECT_TRUE(r.inputOn());
  ASSERT_EQ(r.view().currentLabel(), "a4");
  ASSERT_TRUE(g.tap(r.at().closeUp + ".box1.piece1"));
  g.wait(kTakeMs);
  EXPECT_EQ(g.ads().inventory().array, (std::vector<int>{item::kPiece1}));
}

}  // namespace
}  // namespace bg::test
