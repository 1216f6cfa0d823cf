#pragma once
// Playing the doors on the real game: a new game in "main", then walking, opening close-ups and the
// examine panel, tapping, dragging items from the strip, and letting the clock run, all in-process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/game_harness.h"

namespace bg::test {

/// One clip state of the game's clip rate, in milliseconds.
inline constexpr double kStateMs = 1000.0 / 30;

class DoorPlay {
 public:
  /// A new game standing in "main" holding `items` (newest first).
  explicit DoorPlay(std::vector<int> items = {}) {
    EXPECT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
    hold(std::move(items));
  }

  Ads& ads() { return g.ads(); }
  Stage& stage() { return g.host().stage(); }
  Clip* at(const std::string& path) { return stage().find(path); }

  /// The strip holds `items`, newest first.
  void hold(std::vector<int> items) {
    ads().inventory().array = std::move(items);
    ads().inventory().layOutStrip();
  }
  bool holds(int item) { return std::ranges::count(ads().inventory().array, item) == 1; }

  /// Moves to scene screen `label` as the arrows would.
  void walkTo(const std::string& label) {
    ads().gotoScreen(label);
    stage().collect();
  }
  /// Opens close-up `path` ("Clip3.mv14") with a tap on its hotspot.
  void open(const std::string& path) { EXPECT_TRUE(g.tap(path)) << path; }
  /// Closes the open close-up with the Down arrow.
  void close() { EXPECT_TRUE(g.tap("Down_btn")); }
  /// Opens the examine panel on `item` (held) with a press on its strip icon.
  void examine(int item) { EXPECT_TRUE(g.tap("pannals.content.md" + std::to_string(item))) << item; }
  /// Puts the examine panel away.
  void putAway() { EXPECT_TRUE(g.tap("panel.btn")); }
  bool tap(const std::string& path) { return g.tap(path); }
  void wait(double ms) { g.wait(ms); }

  /// Presses the icon of `item`, carries it in steps to the centre of the clip at `target` and lets go.
  void drop(int item, const std::string& target) {
    Clip* icon = ads().icon(item);
    Clip* to = at(target);
    ASSERT_TRUE(icon && to) << target;
    Point from = icon->bounds().center(), end = to->bounds().center();
    drag(from, end);
  }
  /// Press at `from`, move in eight steps to `to`, release there.
  void drag(Point from, Point to, int steps = 8) {
    Stage& st = stage();
    st.pointerMove(from);
    st.pointerDown(from);
    for (int i = 1; i <= steps; ++i)
      st.pointerMove({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    st.pointerUp(to);
    st.collect();
  }

  /// Whether pointer input reaches the game (no animation is blocking it).
  bool inputOn() { return ads().mouseChildren(); }

  GameHarness g;
};

}  // namespace bg::test
