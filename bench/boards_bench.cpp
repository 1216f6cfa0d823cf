// Cost of the boards' work on the real game (shipped assets, headless, the ring's close-up open in "f4",
// the boards' close-ups in "f2" and "f4"):
//  - one pointer move during the ball drag as the window delivers it: the hit test of the view, the move
//    handler, the ball following and its overlap test with the next slot's target (aim: at most 20
//    microseconds); and the move handler alone;
//  - one swap's success test on each board, with the layout matched and the clue not yet found, so that
//    every cell is counted and nothing opens (aim: at most 5 microseconds).
#include <benchmark/benchmark.h>

#include "app/ads.h"
#include "puzzles/ball_ring.h"
#include "puzzles/swap_board.h"
#include "state/my_var.h"
#include "tests/game/game_harness.h"

namespace {

using namespace bg;

// The ring open and ready, the ball picked up from r1.
struct Drag {
  test::GameHarness run;
  BallRing* ring = nullptr;
  Point near1, near2;  // two pointer positions close to r2 that do not yet touch its target
  bool ok = false;
  Drag() {
    if (run.run(test::GameHarness::newGame()) != 0) return;
    setFlag(MyVar::OpenArr, 8);
    MyVar::icon1_hitted = true;
    run.ads().gotoScreen("f4");
    Stage& st = run.host().stage();
    Clip* mv = st.find("Clip5.mv30");
    if (!mv) return;
    Point p = mv->bounds().center();
    st.pointerDown(p);
    st.pointerUp(p);
    ring = dynamic_cast<BallRing*>(st.find("Clip5.mv30.box1"));
    if (!ring || ring->currentLabel() != "a4") return;
    Point from = ring->slot(1)->bounds().center(), to = ring->slot(2)->bounds().center();
    st.pointerMove(from);
    st.pointerDown(from);
    near1 = {from.x + (to.x - from.x) * 0.45, from.y + (to.y - from.y) * 0.45};
    near2 = {from.x + (to.x - from.x) * 0.5, from.y + (to.y - from.y) * 0.5};
    ok = true;
  }
};

void BM_PointerMoveDuringTheBallDrag(benchmark::State& state) {
  Drag d;
  if (!d.ok) return state.SkipWithError("the ring did not open");
  Stage& st = d.run.host().stage();
  bool flip = false;
  for (auto _ : state) {
    st.pointerMove((flip = !flip) ? d.near1 : d.near2);
    st.collect();
  }
  if (d.ring->slot(1)->currentFrame() != 1) state.SkipWithError("the ball hopped; the positions touch r2");
}
BENCHMARK(BM_PointerMoveDuringTheBallDrag)->Unit(benchmark::kMicrosecond);

void BM_BallMoveHandler(benchmark::State& state) {
  Drag d;
  if (!d.ok) return state.SkipWithError("the ring did not open");
  PointerEvent e{PointerKind::Move, d.near1, nullptr, nullptr};
  bool flip = false;
  for (auto _ : state) {
    e.pos = (flip = !flip) ? d.near1 : d.near2;
    d.ring->ms_mov(e);
  }
}
BENCHMARK(BM_BallMoveHandler)->Unit(benchmark::kMicrosecond);

// The board of `closeUp` in `screen`, lid open, with its target layout set and its clue not found.
void successTest(benchmark::State& state, const char* screen, const char* closeUp) {
  test::GameHarness run;
  if (run.run(test::GameHarness::newGame()) != 0) return state.SkipWithError(run.output().c_str());
  run.ads().gotoScreen(screen);
  Stage& st = run.host().stage();
  for (const std::string& path : {std::string(closeUp), std::string(closeUp) + ".box1.door1"}) {
    Clip* c = st.find(path);
    if (!c) return state.SkipWithError(("no " + path).c_str());
    Point p = c->bounds().center();
    st.pointerDown(p);
    st.pointerUp(p);
    st.collect();
  }
  auto* board = dynamic_cast<SwapBoard*>(st.find(std::string(closeUp) + ".box1"));
  if (!board) return state.SkipWithError("no board");
  const SwapBoardDef& def = board->def();
  for (int k = 1; k <= board->tileCount(); ++k) board->tile(k)->gotoAndStop(def.blank);
  for (int i = 0; i < def.testCount; ++i) board->tile(def.testTiles[size_t(i)])->gotoAndStop(def.testStates[size_t(i)]);
  for (auto _ : state) benchmark::DoNotOptimize(board->checkFun());
  if (*def.done) state.SkipWithError("the board opened");
}

void BM_BookBoardSuccessTest(benchmark::State& state) { successTest(state, "f2", "Clip3.mv15"); }
BENCHMARK(BM_BookBoardSuccessTest)->Unit(benchmark::kMicrosecond);

void BM_SizeBoardSuccessTest(benchmark::State& state) { successTest(state, "f4", "Clip5.mv33"); }
BENCHMARK(BM_SizeBoardSuccessTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
