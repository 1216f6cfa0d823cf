// The one clock: timers, tweens, easing, and the fixed order of work within one moment.
#include "platform/time/scheduler.h"

#include <gtest/gtest.h>

#include "tests/platform/runtime_fixture.h"

namespace bg::test {
namespace {

constexpr Micros ms(double v) { return Micros(v * kMicrosPerMs); }

TEST(Timers, RepeatingAndOneShotTimersFireAtTheirExactTimes) {
  Scheduler s(30);
  std::vector<Micros> rep, once;
  s.every(1000, [&] { rep.push_back(s.now()); });
  s.after(2500, [&] { once.push_back(s.now()); });
  s.advanceTo(ms(5000));
  EXPECT_EQ(rep, (std::vector<Micros>{ms(1000), ms(2000), ms(3000), ms(4000), ms(5000)}));
  EXPECT_EQ(once, (std::vector<Micros>{ms(2500)}));
  EXPECT_EQ(s.now(), ms(5000));
}

TEST(Timers, HandlesStopTimersAndGoStale) {
  Scheduler s(30);
  int n = 0;
  TaskHandle h = s.every(100, [&] { ++n; });
  TaskHandle one = s.after(50, [] {});
  s.advanceTo(ms(250));
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(s.active(one));  // fired for good
  EXPECT_TRUE(s.active(h));
  TaskHandle copy = h;
  s.cancel(h);
  EXPECT_FALSE(h);
  EXPECT_FALSE(s.active(copy));
  s.cancel(copy);  // stale: harmless
  s.advanceTo(ms(1000));
  EXPECT_EQ(n, 2);
}

TEST(Timers, ATimerCanStopItselfAndTimersOfADiscardedClipAreDropped) {
  RuntimeFixture f;
  int n = 0;
  TaskHandle h;
  h = f.scheduler->every(10, [&] {
    if (++n == 3) f.scheduler->cancel(h);
  });
  int owned = 0;
  f.scheduler->every(
      10, [&] { ++owned; }, f.at("box").ref());
  f.advanceMs(25);
  f.stage->root()->gotoAndStop(3);  // box goes
  f.advanceMs(100);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(owned, 2);
}

// A still scene's repeating timers of one period share a wake-up; anything else keeps its own moment.
TEST(Timers, AWaitingLoopWakesOnceForRepeatingTimersOfOnePeriod) {
  constexpr Micros kSlack = ms(1000);
  Scheduler s(30);
  bool ticking = false;
  s.setTickWanted([&] { return ticking; });
  s.every(1000, [] {});  // due at 1000, 2000, ...
  s.advanceTo(ms(300));
  s.every(1000, [] {});  // due at 1300, 2300, ...
  EXPECT_EQ(s.nextDue(), ms(1000));
  EXPECT_EQ(s.nextWake(kSlack), ms(1300)) << "one wake-up runs both";
  EXPECT_EQ(s.nextWake(ms(200)), ms(1000)) << "phases further apart than the slack";

  TaskHandle guard = s.after(900, [] {});  // a one-shot at 1200
  EXPECT_EQ(s.nextWake(kSlack), ms(1000)) << "a one-shot is never held back";
  s.cancel(guard);
  ticking = true;
  EXPECT_EQ(s.nextWake(kSlack), s.nextDue()) << "a view that plays or moves is not held back";
}

TEST(Tweens, ATweenEndsExactlyOnTimeOnItsTargetAndChainsDoNotDrift) {
  RuntimeFixture f;
  Clip& box = f.at("box");
  std::vector<Micros> ends;
  f.scheduler->tween(box, {.x = 400, .y = 10}, 1100, Ease::Default, [&] {
    ends.push_back(f.scheduler->now());
    f.scheduler->tween(box, {.scaleX = 2}, 1100, Ease::SineIn, [&] { ends.push_back(f.scheduler->now()); });
  });
  f.advanceMs(550);
  EXPECT_GT(box.x(), 100);
  EXPECT_LT(box.x(), 400);
  f.advanceMs(2000);
  EXPECT_EQ(ends, (std::vector<Micros>{ms(1100), ms(2200)}));
  EXPECT_DOUBLE_EQ(box.x(), 400);
  EXPECT_DOUBLE_EQ(box.y(), 10);
  EXPECT_DOUBLE_EQ(box.scaleX(), 2);
}

TEST(Tweens, CancellingSkipsTheCompletionAndANewTweenTakesOverItsProperties) {
  RuntimeFixture f;
  Clip& box = f.at("box");
  int done = 0;
  TaskHandle a = f.scheduler->tween(box, {.x = 500}, 1000, Ease::Linear, [&] { ++done; });
  f.advanceMs(100);
  f.scheduler->cancel(a);
  f.scheduler->tween(box, {.y = 0}, 100, Ease::Linear, [&] { done += 10; });
  f.scheduler->tween(box, {.y = 300}, 100, Ease::Linear, [&] { done += 100; });  // overrides y
  f.advanceMs(1000);
  EXPECT_EQ(done, 100);
  EXPECT_DOUBLE_EQ(box.y(), 300);
  EXPECT_LT(box.x(), 500);
}

TEST(Tweens, EasingsStartAtZeroEndAtOneAndHaveTheirShape) {
  for (Ease e : {Ease::Default, Ease::SineIn, Ease::BackOut, Ease::Linear}) {
    EXPECT_NEAR(ease(e, 0), 0, 1e-12);
    EXPECT_NEAR(ease(e, 1), 1, 1e-12);
  }
  EXPECT_GT(ease(Ease::Default, 0.5), 0.5);  // eases out
  EXPECT_LT(ease(Ease::SineIn, 0.5), 0.5);   // eases in
  EXPECT_GT(ease(Ease::BackOut, 0.8), 1.0);  // overshoots
}

TEST(Tick, WorkWithinOneMomentRunsTimersThenTweensThenStatesThenDisplayTicks) {
  RuntimeFixture f;
  Clip& box = f.at("box");
  std::vector<std::string> order;
  // 100 ms is tick 3 at 30 ticks a second: a timer, a tween end and a state change all fall there.
  f.scheduler->after(100, [&] { order.push_back("timer"); });
  f.scheduler->tween(f.at("ring"), {.x = 0}, 100, Ease::Linear, [&] { order.push_back("tween"); });
  f.hook = [&](Clip& c, int s) {
    if (c.name() == "box" && s >= 2) order.push_back("state" + std::to_string(s));
  };
  box.gotoAndPlay(1);
  f.stage->onTick("probe", [&] { order.push_back("display"); });
  f.advanceMs(100);
  EXPECT_EQ(order, (std::vector<std::string>{"state2", "display", "state3", "display", "timer", "tween", "state4",
                                             "display"}));
}

// A display-tick handler removed by an earlier one of the same tick does not run; one attached during the
// tick runs from the next.
TEST(Tick, AHandlerRemovedByAnEarlierOneOfTheSameTickDoesNotRun) {
  RuntimeFixture f;
  std::vector<std::string> ran;
  f.stage->onTick("first", [&] {
    ran.push_back("first");
    f.stage->offTick("second");
    f.stage->onTick("third", [&] { ran.push_back("third"); });
  });
  f.stage->onTick("second", [&] { ran.push_back("second"); });
  f.stage->tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  ran.clear();
  f.stage->tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
}

TEST(Tick, IdleTicksAreSkippedAndTheGridHoldsAcrossThem) {
  RuntimeFixture f;
  f.advanceMs(10);
  f.stage->clearDirty();
  int ticks = 0;
  f.advanceMs(5000);  // nothing plays or listens: no tick work at all
  f.stage->onTick("probe", [&] { ++ticks; });
  std::vector<Micros> at;
  f.stage->onTick("time", [&] { at.push_back(f.scheduler->now()); });
  f.advanceMs(100);
  ASSERT_FALSE(at.empty());
  EXPECT_EQ(at.front(), 5'033'333);  // tick 151 of the 30-a-second grid, floor(151 / 30 s)
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace bg::test
