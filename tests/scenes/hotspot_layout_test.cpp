// The scenes' hotspots as a player meets them on a new game: big enough for a fingertip, clear of the
// controls, the strip and the banner, and clear of each other.
#include <gtest/gtest.h>

#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

constexpr double kFingertip = 48;  // design pixels on the short side

TEST(HotspotLayout, CloseUpHotspotsAreFingertipSizedAndClearOfControlsAndEachOther) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  const struct {
    const char* name;
    Rect area;
  } kControls[] = {{"Left arrow", {8, 196, 60, 60}}, {"Right arrow", {636, 196, 60, 60}},
                   {"clock", {6, 2, 154, 40}},       {"walkthrough button", {8, 56, 48, 48}},
                   {"banner", {0, 430, 800, 50}},    {"strip", {704, 0, 96, 480}}};
  const char* scenes[] = {"main", "f1", "f2", "f3", "f4", "f5"};
  const int first[] = {1, 6, 13, 24, 29, 34, 40};
  for (int s = 0; s < 6; ++s) {
    g.ads().gotoScreen(scenes[s]);
    Clip& container = *g.ads().child("Clip" + std::to_string(s + 1));
    std::vector<std::pair<std::string, Rect>> spots;
    for (int k = first[s]; k < first[s + 1]; ++k) {
      std::string name = "mv" + std::to_string(k);
      Clip* mv = container.child(name);
      ASSERT_TRUE(mv) << name;
      Rect b = mv->bounds();
      EXPECT_GE(std::min(b.w, b.h), kFingertip) << name;
      for (const auto& c : kControls) EXPECT_FALSE(b.intersects(c.area)) << name << " covers the " << c.name;
      for (const auto& [other, ob] : spots) EXPECT_FALSE(b.intersects(ob)) << name << " overlaps " << other;
      spots.emplace_back(name, b);
    }
  }
}

}  // namespace
}  // namespace bg::test
