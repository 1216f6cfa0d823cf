// Moments to leave that once ended the game for good, each played as a player would: the solution path to
// the moment, the app sent to the background and the process killed (or the window closed), Continue in a
// new process, and the rest of the game played to the final page.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/leave_play.h"

namespace bg::test {
namespace {

// The index of the first path line `text`, or the number of lines when there is none.
size_t lineOf(const PathMap& m, const std::string& text) {
  size_t i = 0;
  while (i < m.lines.size() && m.lines[i].text != text) ++i;
  EXPECT_LT(i, m.lines.size()) << text;
  return i;
}

// Plays the path to line `last` (inclusive) in `dir`; false when a line was refused.
bool playTo(Player& p, const PathMap& m, size_t last) {
  for (size_t i = 0; i <= last && i < m.lines.size(); ++i) {
    std::string why;
    if (!p.play(m.lines[i].text, &why)) {
      ADD_FAILURE() << m.lines[i].text << ": " << why;
      return false;
    }
  }
  return true;
}

class Leaving : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DataDir dir;
    map_ = new PathMap(PathMap::record(dir.path(), false));
  }
  static void TearDownTestSuite() {
    delete map_;
    map_ = nullptr;
  }
  static PathMap* map_;
};
PathMap* Leaving::map_ = nullptr;

// A counted unit in the hand when the game is left is the player's: after Continue it is back on its count and
// the units still fill their target (the horse is fed, the flowers yield the bone).
TEST_F(Leaving, ACountedUnitInTheHandIsBackAfterContinue) {
  const struct {
    int item;
    const char* count;
    int units;
    const char* lastTake;  // the path line after which every unit is held
  } cases[] = {
      {15, "EggCount", 3, "tap Clip2.mv8.box1.egg3"},
      {28, "FlowerCount", 3, "drag pannals.content.md27 Clip3.mv18.box1.mchit1"},
      {30, "GrapesCount", 2, "tap Clip3.mv19.box1.grape2"},
      {31, "CarrotCount", 3, "tap Clip6.mv36.box1.carrot3"},
  };
  ASSERT_EQ(map_->error, "");
  for (const auto& c : cases) {
    for (const bool closeWindow : {false, true}) {
      SCOPED_TRACE(std::string(c.count) + (closeWindow ? ", the window closed" : ", sent to the background"));
      DataDir dir;
      const size_t last = lineOf(*map_, c.lastTake) + 1;  // and the wait for its flight or animation
      {
        Player p(dir.path(), false);
        ASSERT_TRUE(playTo(p, *map_, last));
        const std::string icon = "pannals.content.md" + std::to_string(c.item);
        ASSERT_EQ(p.value(c.count), c.units);
        ASSERT_TRUE(p.holdDrag(icon, "Down_btn", 3));  // one unit out of its icon, the finger still down
        ASSERT_EQ(p.value(c.count), c.units - 1);
        if (closeWindow) {
          p.send("quit");
          EXPECT_TRUE(p.finish());
        } else {
          p.leaveAndKill();
        }
      }
      Player p(dir.path(), false);
      ASSERT_TRUE(p.continueGame());
      EXPECT_EQ(p.value(c.count), c.units);
      const Finished f = ResumeAndFinish(p, *map_).run(map_->lines[last].leg, last);
      EXPECT_TRUE(f.won) << f.why;
      EXPECT_TRUE(p.finish());
    }
  }
}

// The game left within the check that follows the second piece's drop: the Farm lock goes on to its buttons.
TEST_F(Leaving, TheFarmLockGoesOnWhenLeftJustAfterItsSecondPiece) {
  ASSERT_EQ(map_->error, "");
  const size_t drop = lineOf(*map_, "drag pannals.content.md37 Clip5.mv32.box1.mchit1");
  for (const int afterMs : {0, 50, 99}) {
    SCOPED_TRACE(std::to_string(afterMs) + " ms after the drop");
    DataDir dir;
    {
      Player p(dir.path(), false);
      ASSERT_TRUE(playTo(p, *map_, drop));
      p.send("wait " + std::to_string(afterMs));
      p.leaveAndKill();
    }
    Player p(dir.path(), false);
    ASSERT_TRUE(p.continueGame());
    EXPECT_EQ(p.value("Pieces_hitted"), true);
    p.send("wait 1500");  // the restored close-up shows the lock: its buttons, no animation to wait for
    const nlohmann::json lock = p.ask("tree Clip5.mv32.box1");
    EXPECT_EQ(lock["tree"].value("label", ""), "a4");
    const Finished f = ResumeAndFinish(p, *map_).run(map_->lines[drop].leg, drop);
    EXPECT_TRUE(f.won) << f.why;
    EXPECT_TRUE(p.finish());
  }
}

}  // namespace
}  // namespace bg::test
