// The hand cursor on the real game shows only over what reacts to the pointer: icons in the strip, the
// arrows, the hotspots and pickups of a scene; not over the strip's empty slots and gaps, nor over the
// scene's plain picture.
#include <gtest/gtest.h>

#include "state/game_data.h"
#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

TEST(HandCursor, ShowsOverWhatReactsAndNowhereElse) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  Ads& a = g.ads();
  a.inventory().array = {item::kTrowel1, item::kHammer};
  a.inventory().layOutStrip();
  Stage& st = g.host().stage();
  Clip* content = st.find("pannals.content");
  ASSERT_TRUE(content);
  auto slot = [&](int i) { return content->child("nn" + std::to_string(i))->bounds().center(); };
  Rect icon0 = a.icon(item::kTrowel1)->bounds(), icon1 = a.icon(item::kHammer)->bounds();
  Rect strip = st.find("pannals.strip_bg")->bounds();
  struct Case {
    const char* what;
    Point at;
    bool hand;
  } cases[] = {
      {"an icon in slot 0", icon0.center(), true},
      {"an icon in slot 1", icon1.center(), true},
      {"the gap between the two icons", {(icon0.x + icon0.w + icon1.x) / 2, icon0.center().y}, false},
      {"an empty slot", {slot(5).x + 20, slot(5).y + 20}, false},
      {"the strip's foot", {strip.center().x, strip.y + strip.h - 4}, false},
      {"the Right arrow", st.find("Right_btn")->bounds().center(), true},
      {"a close-up's hotspot", st.find("Clip1.mv3")->bounds().center(), true},
      {"a pickup in the scene", st.find("Clip1.trowel1")->bounds().center(), true},
      {"the scene's sky", {400, 20}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    st.pointerMove(c.at);
    EXPECT_EQ(st.handCursor(), c.hand) << c.at.x << ", " << c.at.y;
  }
}

}  // namespace
}  // namespace bg::test
