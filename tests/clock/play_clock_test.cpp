// The play clock, the score and the pause, played through the real game headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/clock/clock_probe.h"

namespace bg::test {
namespace {

// The clock's text as the player sees it.
std::string clockText(GameHarness& h) { return at(h, "timer_txt").text(); }

// A read that changes nothing, used as a divider: the click counts are taken per stretch of script
// between these lines.
constexpr const char* kStep = "get Ads.score\n";

struct TextCase {
  int before;        // counted seconds before the tick
  const char* text;  // the clock's text after it
  // Minutes and seconds are compared as text, so a lost leading zero fails the case.
  const char* min;
  const char* sec;
};

TEST(PlayClock, CountedTickWritesMinutesAndSecondsWithLeadingZeros) {
  // 58 + 1 = 59 is the last second before the carry, 59 + 1 = 60 carries into the minutes, and
  // 5999 + 1 = 6000 = 100 * 60 shows that minutes run past two digits and are not turned into
  // hours.
  const TextCase cases[] = {
      {58, "00:59", "00", "59"},
      {59, "01:00", "01", "00"},
      {5999, "100:00", "100", "00"},
  };
  GameHarness h;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The count is set after the new game has begun and before the wait, so one tick of the
    // running clock moves it from the case's value.
    ASSERT_EQ(h.run(GameHarness::newGame() + "set Ads.timerunss " + std::to_string(c.before) + "\nwait 1000\n"), 0)
        << h.output();
    EXPECT_EQ(h.ads().clock().timerunss(), c.before + 1);
    EXPECT_EQ(h.ads().clock().min(), c.min);
    EXPECT_EQ(h.ads().clock().sec(), c.sec);
    EXPECT_EQ(clockText(h), c.text);
  }
}

TEST(PlayClock, SixtySecondsOfPlayScore420) {
  GameHarness h;
  ASSERT_EQ(h.run(GameHarness::newGame() + "wait 60000\n"), 0) << h.output();
  EXPECT_EQ(h.ads().clock().timerunss(), 60);
  // Seven points for each counted second: 60 * 7 = 420.
  EXPECT_EQ(h.ads().clock().score(), 420);
  EXPECT_EQ(clockText(h), "01:00");
}

TEST(PlayClock, TicksDoNotCountWhileAnyConditionFails) {
  struct Case {
    const char* why;
    const char* set;
  };
  // Each case upsets one condition and leaves the others as a new game has them. Note that
  // gametimeStart stops the count when false, the other flags when true.
  const Case cases[] = {
      {"paused", "set Ads.gametimePause true"},           {"timerbool", "set Ads.timerbool true"},
      {"in the background", "set Ads.timedeactive true"}, {"out of the game", "set Ads.gametimeStart false"},
      {"no-network notice", "set monVal true"},           {"walkthrough prompt", "set Hint_clicked true"},
  };
  GameHarness h;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Two seconds are counted first, so the expected 2 tells a held clock from one that was reset
    // (0) or ran on (7).
    ASSERT_EQ(h.run(GameHarness::newGame() + "wait 2000\n" + c.set + "\nwait 5000\n"), 0) << h.output();
    EXPECT_EQ(h.ads().clock().timerunss(), 2);
    EXPECT_EQ(h.ads().clock().score(), 2 * PlayClock::kScorePerSecond);
    EXPECT_EQ(clockText(h), "00:02");
  }
}

TEST(PlayClock, PauseStopsBothTimersAndClosingTheOverlayRestartsBoth) {
  GameHarness h;
  // Four dividers make five stretches: play, the first pause, play after the overlay closes, the
  // second pause, and the empty rest after the last divider.
  ASSERT_EQ(h.run(GameHarness::newGame() + "wait 2000\n" + kStep + "tap mute_btn\nwait 5000\n" + kStep +
                  "tap mute_bg.CloseMcBtn\nwait 3000\n" + kStep + "tap mute_btn\n" + kStep),
            0)
      << h.output();
  const std::vector<int> clicks = clicksPerStep(h);
  ASSERT_EQ(clicks.size(), 5u);
  EXPECT_EQ(clicks[1], 1) << "the pause button clicks";
  EXPECT_EQ(clicks[2], 1) << "ending the pause clicks once";
  EXPECT_EQ(clicks[3], 1);

  // Paused again at the end: 2 seconds before the first pause and 3 between the two.
  Ads& ads = h.ads();
  EXPECT_EQ(ads.clock().timerunss(), 5);
  // The pacing counts down from 420. Had it run through the 5 second pause, it would stand at 410
  // instead of 415.
  EXPECT_EQ(ads.pacing().timeCnt, 420 - 5) << "the advert pacing counts the same seconds";
  EXPECT_TRUE(ads.clock().gametimePause());
  EXPECT_TRUE(ads.clock().timerbool());
  EXPECT_TRUE(ads.child("mute_bg")->visible());
  // The timer itself must be gone from the scheduler; a tick that merely declines to count would
  // not pass.
  EXPECT_FALSE(h.host().scheduler().active(ads.clock().gid()));
}

TEST(PlayClock, PressingPauseWhilePausedOnlyClicks) {
  GameHarness h;
  ASSERT_EQ(h.run(GameHarness::newGame() + "wait 2000\ntap mute_btn\n"), 0) << h.output();
  Ads& ads = h.ads();
  Scheduler& clock = h.host().scheduler();
  // A pacing timer started while paused must survive a second press: only a first press stops it.
  ads.pacing().tInt = clock.every(PlayClock::kTickMs, [] {});
  const int clicksBefore = clicks(h);

  ads.clock().mutefun(PointerEvent{});

  // The click is the one effect expected of the second press.
  EXPECT_EQ(clicks(h), clicksBefore + 1);
  EXPECT_TRUE(clock.active(ads.pacing().tInt));
  EXPECT_FALSE(clock.active(ads.clock().gid()));
  EXPECT_TRUE(ads.clock().gametimePause());
  clock.advanceBy(5000 * kMicrosPerMs);
  EXPECT_EQ(ads.clock().timerunss(), 2);
}

TEST(PlayClock, PauseStopsThePacingTimer) {
  GameHarness h;
  ASSERT_EQ(h.run(GameHarness::newGame() + "wait 2000\n"), 0) << h.output();
  Ads& ads = h.ads();
  Scheduler& clock = h.host().scheduler();
  int pacingTicks = 0;
  // A timer of the test's own takes the pacing's place, so its callback shows whether any tick got
  // through after the pause.
  ads.pacing().tInt = clock.every(PlayClock::kTickMs, [&pacingTicks] { ++pacingTicks; });

  ads.clock().mutefun(PointerEvent{});
  clock.advanceBy(3000 * kMicrosPerMs);

  EXPECT_FALSE(clock.active(ads.pacing().tInt));
  EXPECT_EQ(pacingTicks, 0);
}

TEST(PlayClock, EndingThePauseTwiceKeepsOneClockTimer) {
  GameHarness h;
  ASSERT_EQ(h.run(GameHarness::newGame() + "tap mute_btn\n"), 0) << h.output();
  Ads& ads = h.ads();
  ads.onResume();  // the end of the script sent the app to the background
  ads.clock().MutePauseFun();
  // The game was paused before any second was counted. If this second call left another timer
  // running, the 3 seconds below would count as 6.
  ads.clock().MutePauseFun();
  h.host().scheduler().advanceBy(3000 * kMicrosPerMs);
  EXPECT_EQ(ads.clock().timerunss(), 3);
}

}  // namespace
}  // namespace bg::test
