// End to end through the script driver, from a new game, with taps and drags only: the hammer dug up, the
// crate broken open for the axe and the wood's clue, the Wood lock's key1, and that key into the passage
// door and on into "f4".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

const char* kScript = R"(tap Clip1.trowel1
wait 1200
tap Right_btn
tap Clip2.mv9
drag pannals.content.md1 Clip2.mv9.box1.mchit1
wait 3000
tap Clip2.mv9.box1.hammer
wait 1200
tap Down_btn
tap Right_btn
tap Clip3.mv17
drag pannals.content.md2 Clip3.mv17.box1.mchit1
wait 3000
tap Clip3.mv17.box1.axe1
wait 1200
drag pannals.content.md3 Clip3.mv17.box1.mchit1
wait 3000
get WoodClue
tap Down_btn
tap Left_btn
tap Left_btn
tap Clip1.mv3
tap Clip1.mv3.box1.d1
tap Clip1.mv3.box1.d1
tap Clip1.mv3.box1.d1
tap Clip1.mv3.box1.d2
tap Clip1.mv3.box1.d3
tap Clip1.mv3.box1.d3
wait 1500
tap Clip1.mv3.box1.key1
wait 1200
get KeyTakeArr
tap Down_btn
tap Right_btn
tap Right_btn
tap Right_btn
tap Clip4.mv24
drag pannals.content.md4 Clip4.mv24.mchit1
wait 1500
tap Clip4.mv24.door1
get KeyHitArr
get FrmArr
)";

TEST(Passage, FromANewGameKey1OpensThePassageDoorIntoF4) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame() + kScript), 0) << g.output();
  std::vector<std::string> screens;
  for (const auto& j : g.lines()) {
    ASSERT_FALSE(j.contains("error")) << j.dump();
    if (j.value("event", "") == "screen") screens.push_back(j["label"]);
  }
  auto r = g.replies();
  ASSERT_EQ(r.size(), 4u) << g.output();
  EXPECT_EQ(r[0]["value"], true);        // the wood's clue found
  EXPECT_EQ(r[1]["value"][1], "true");   // key1 taken
  EXPECT_EQ(r[2]["value"][1], "true");   // key1 used on the passage door
  EXPECT_EQ(r[3]["value"][24], "true");  // its close-up retired
  const std::vector<std::string> tail = {"main", "f1", "f2", "f3", "f4"};
  ASSERT_GE(screens.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(screens.end() - 5, screens.end()), tail);
  EXPECT_EQ(g.ads().currentLabel(), "f4");
}

}  // namespace
}  // namespace bg::test
