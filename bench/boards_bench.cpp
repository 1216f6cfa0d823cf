// Cost of the boards' work on the real game (shipped assets, headless, the ring's close-up open in "f4",
// the boards' close-ups in "f2" and "f4"):
//  - one pointer move during the ball drag as the window delivers it: the hit test of the view, the move
//    handler, the ball following and its overlap test with the next slot's target (aim: at most 20
//    microseconds); and the move handler alone;
//  - one swap's success test on each board, with the layout matched and the clue not yet found, so that
//    every cell is counted and nothing opens (aim: at most 5 microseconds).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "app/ads.h"
#include "app/bramblegate_game.h"
#include "platform/host/host.h"
#include "puzzles/ball_ring.h"
#include "puzzles/swap_board.h"
#include "state/my_var.h"

namespace {

using namespace bg;

constexpr int kSplashMs = 5000 + 273 * 1000 / 30 + 100;

// A headless run of the game on a script, kept for the benchmark to work on.
struct Run {
  std::string dir;
  std::unique_ptr<BramblegateGame> game = std::make_unique<BramblegateGame>();
  std::unique_ptr<Host> host;
  std::ostringstream out;
  explicit Run(const std::string& script) {
    char tmpl[] = "/tmp/bg-boards-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    MyVar::so.reset();
    MyVar::reset_fun();
    HostOptions opt;
    opt.headless = true;
    opt.script = "-";
    opt.dataDir = dir;
    host = std::make_unique<Host>(opt, gameHostSettings());
    std::istringstream in("wait " + std::to_string(kSplashMs) + "\nservice admob close\nwait 0\ntap play_btn\n" +
                          "tap next_btns\n" + script);
    host->runScript(*game, in, out);
  }
  ~Run() {
    host.reset();
    MyVar::so.reset();
    std::filesystem::remove_all(dir);
  }
  Stage& stage() { return host->stage(); }
};

// The ring open and ready, the ball picked up from r1.
struct Drag {
  Run run{""};
  BallRing* ring = nullptr;
  Point near1, near2;  // two pointer positions close to r2 that do not yet touch its target
  bool ok = false;
  Drag() {
    setFlag(MyVar::OpenArr, 8);
    MyVar::icon1_hitted = true;
    run.game->ads()->gotoScreen("f4");
    Stage& st = run.stage();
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
  Stage& st = d.run.stage();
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
  Run run("");
  run.game->ads()->gotoScreen(screen);
  Stage& st = run.stage();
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
  for (int i = 0; i < def.testCount; ++i)
    board->tile(def.testTiles[size_t(i)])->gotoAndStop(def.testStates[size_t(i)]);
  for (auto _ : state) benchmark::DoNotOptimize(board->checkFun());
  if (*def.done) state.SkipWithError("the board opened");
}

void BM_BookBoardSuccessTest(benchmark::State& state) { successTest(state, "f2", "Clip3.mv15"); }
BENCHMARK(BM_BookBoardSuccessTest)->Unit(benchmark::kMicrosecond);

void BM_SizeBoardSuccessTest(benchmark::State& state) { successTest(state, "f4", "Clip5.mv33"); }
BENCHMARK(BM_SizeBoardSuccessTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
