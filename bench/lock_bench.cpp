// One click on a lock, from the pointer's press and release on a wheel to the end of the success test
// that follows it (aim: at most 20 microseconds): the Color lock in "f3", lid open, clue not yet found so
// the test runs in full and the lock stays shut. The wheel is turned back to its first state, untimed,
// before it reaches its last, so that every timed click shows a new state.
#include <benchmark/benchmark.h>

#include "platform/clip/stage.h"
#include "tests/game/game_harness.h"

namespace {

using namespace bg;

void BM_WheelClickWithSuccessTest(benchmark::State& state) {
  test::GameHarness g;
  if (g.run(test::GameHarness::newGame()) != 0) return state.SkipWithError(g.output().c_str());
  g.ads().gotoScreen("f3");
  if (!g.tap("Clip4.mv25") || !g.tap("Clip4.mv25.box1.door1")) return state.SkipWithError("no Color lock");
  Stage& st = g.host().stage();
  Clip* wheel = st.find("Clip4.mv25.box1.d1");
  const Point at = wheel->bounds().center();
  st.pointerMove(at);
  for (auto _ : state) {
    if (wheel->currentFrame() == wheel->totalFrames()) {
      state.PauseTiming();
      wheel->gotoAndStop(1);
      state.ResumeTiming();
    }
    st.pointerDown(at);
    st.pointerUp(at);
  }
  if (MyVar::ColorDone) state.SkipWithError("the lock opened");
}
BENCHMARK(BM_WheelClickWithSuccessTest)->Unit(benchmark::kMicrosecond);

// The same click handed straight to the wheel's listener, without finding the clip under the pointer.
void BM_WheelHandlerWithSuccessTest(benchmark::State& state) {
  test::GameHarness g;
  if (g.run(test::GameHarness::newGame()) != 0) return state.SkipWithError(g.output().c_str());
  g.ads().gotoScreen("f3");
  if (!g.tap("Clip4.mv25") || !g.tap("Clip4.mv25.box1.door1")) return state.SkipWithError("no Color lock");
  Clip* wheel = g.host().stage().find("Clip4.mv25.box1.d1");
  PointerEvent click{
      .kind = PointerKind::Click, .pos = wheel->bounds().center(), .target = wheel, .currentTarget = wheel};
  for (auto _ : state) {
    if (wheel->currentFrame() == wheel->totalFrames()) {
      state.PauseTiming();
      wheel->gotoAndStop(1);
      state.ResumeTiming();
    }
    wheel->listeners().dispatch(click);
  }
}
BENCHMARK(BM_WheelHandlerWithSuccessTest)->Unit(benchmark::kMicrosecond);

void BM_ButtonClickWithSuccessTest(benchmark::State& state) {
  test::GameHarness g;
  if (g.run(test::GameHarness::newGame()) != 0) return state.SkipWithError(g.output().c_str());
  if (!g.tap("Clip1.mv3")) return state.SkipWithError("no Wood lock");
  Stage& st = g.host().stage();
  const Point at = st.find("Clip1.mv3.box1.d2")->bounds().center();
  st.pointerMove(at);
  for (auto _ : state) {
    st.pointerDown(at);
    st.pointerUp(at);
  }
}
BENCHMARK(BM_ButtonClickWithSuccessTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
