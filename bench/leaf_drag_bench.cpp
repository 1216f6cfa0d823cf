// One display tick of the leaf drag on the leaf lock of close-up mv4 (aim: at most 50 microseconds of game
// work): the dragged leaf eases toward the pointer and its opaque pixels are tested against the basket
// `hit1`. The stage's tick is timed, which is the drag's tick handler, as no clip is playing. Two places of
// the pointer: far from the basket (their boxes apart), and beside it, where the leaf's box overlaps the
// basket's and the pixel masks are compared without touching. The leaf is put back, untimed, whenever it
// comes to rest, so that every timed tick moves it.
#include <benchmark/benchmark.h>

#include "platform/clip/stage.h"
#include "platform/render/overlap.h"
#include "puzzles/leaf_key.h"
#include "tests/game/game_harness.h"

namespace {

using namespace bg;

// The pointer's place in the leaf view's coordinates, and where the dragged leaf starts from.
void leafTick(benchmark::State& state, Point pointerInView, Point startInView, bool besideBasket) {
  test::GameHarness g;
  if (g.run(test::GameHarness::newGame()) != 0) return state.SkipWithError(g.output().c_str());
  MyVar::LeafDone = true;
  if (!g.tap("Clip1.mv4")) return state.SkipWithError("no leaf lock");
  Stage& st = g.host().stage();
  Clip* view = st.find("Clip1.mv4.box1");
  Clip* leaf = view ? view->child("p4") : nullptr;  // on top of the pile
  if (!leaf) return state.SkipWithError("no leaf");
  const Affine toView = view->worldTransform();
  st.pointerMove(leaf->bounds().center());
  st.pointerDown(leaf->bounds().center());
  st.pointerMove(toView.apply(pointerInView));
  if (!st.hasTick(LeafKey::kTick)) return state.SkipWithError("the drag did not start");
  leaf->setPos(pointerInView.x, pointerInView.y);
  if (boundsOverlap(*leaf, *view->child("hit1")) != besideBasket) return state.SkipWithError("not where meant");
  leaf->setPos(startInView.x, startInView.y);
  for (auto _ : state) {
    if (std::abs(leaf->x() - pointerInView.x) < 1 && std::abs(leaf->y() - pointerInView.y) < 1) {
      state.PauseTiming();
      leaf->setPos(startInView.x, startInView.y);
      state.ResumeTiming();
    }
    st.tick();
  }
  if (!st.hasTick(LeafKey::kTick)) state.SkipWithError("the leaf was parked");
}

void BM_LeafDragTickFarFromTheBasket(benchmark::State& state) { leafTick(state, {120, 80}, {300, 200}, false); }
BENCHMARK(BM_LeafDragTickFarFromTheBasket)->Unit(benchmark::kMicrosecond);

void BM_LeafDragTickBesideTheBasket(benchmark::State& state) { leafTick(state, {448, 250}, {380, 250}, true); }
BENCHMARK(BM_LeafDragTickBesideTheBasket)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
