// Cost of drawing and of overlap tests on the headless software renderer at 800x480:
//  - one tick (clock advance and a drawn frame) of a view of 200 clips with pictures over a full-view
//    backdrop, 20 of them always tweening, drawn as the window draws (only the damaged rectangles; aim:
//    at most 0.5 ms median), with the C++ allocations made by drawing;
//  - one pixel-exact overlap test of two 100x100 clips (aim: at most 20 microseconds), unrotated and
//    turned, when they meet and when they miss (then every pixel of the shared box is looked at).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/tick_scene.h"
#include "platform/render/overlap.h"
#include "platform/render/picture.h"
#include "platform/render/renderer.h"

// Every allocation of the program is counted, to show that drawing a frame in the steady state makes none.
namespace {
size_t gAllocations = 0;
}  // namespace

// Kept out of line: inlined into callers, GCC takes the free() for a mismatch with the new expression.
__attribute__((noinline)) void* operator new(size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace bg;
using bg::bench::PictureScene;

std::shared_ptr<Picture> fixturePicture(const std::string& file, std::string* why) {
  return Picture::load(std::string(BG_FIXTURE_DIR) + "/art/" + file, why);
}

void BM_TickOf200Clips(benchmark::State& state) {
  PictureScene scene(fixturePicture);
  std::string why;
  auto renderer = Renderer::headless(bench::kViewW, bench::kViewH, &why);
  if (!renderer || !bench::buildTickScene(scene, *renderer)) {
    state.SkipWithError("cannot load the fixture art or make the renderer");
    return;
  }
  Micros tick = 1000000 / scene.scheduler->rate();
  size_t drawAllocations = 0;
  for (auto _ : state) {
    scene.scheduler->advanceBy(tick);
    size_t before = gAllocations;
    renderer->draw(*scene.stage);
    drawAllocations += gAllocations - before;
  }
  state.counters["tweens"] = double(scene.scheduler->tweenCount());
  state.counters["allocs_per_draw"] = benchmark::Counter(double(drawAllocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TickOf200Clips)->Unit(benchmark::kMillisecond);

// Two 100x100 clips of `file` at `scale`, the second `dx`, `dy` from the first; turned by `turnA` and
// `turnB` degrees.
struct OverlapCase {
  const char* file;
  double scale, dx, dy, turnA, turnB;
  bool overlap;
};

void runOverlap(benchmark::State& state, const OverlapCase& oc) {
  PictureScene scene(fixturePicture);
  const ClipClass* cls = scene.pictureClass(oc.file);
  Clip* a = scene.add(cls, 200, 100);
  Clip* b = scene.add(cls, 200 + oc.dx, 100 + oc.dy);
  if (!a || !b) {
    state.SkipWithError("cannot load the fixture art");
    return;
  }
  a->setScale(oc.scale), b->setScale(oc.scale);
  a->setRotation(oc.turnA), b->setRotation(oc.turnB);
  if (pixelsOverlap(*a, *b) != oc.overlap) {
    state.SkipWithError("unexpected overlap result");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(pixelsOverlap(*a, *b));
}

// Discs whose boxes share 90x90 pixels.
void BM_PixelOverlapMeeting(benchmark::State& state) { runOverlap(state, {"block.svg", 1, 10, 10, 0, 0, true}); }
BENCHMARK(BM_PixelOverlapMeeting)->Unit(benchmark::kMicrosecond);

// Nested L shapes scaled to 100x100 whose boxes share 70x70 pixels but which do not touch: every pixel of
// the shared box is looked at.
void BM_PixelOverlapMissing(benchmark::State& state) {
  runOverlap(state, {"corner_bl.svg", 2.5, 30, -30, 0, 0, false});
}
BENCHMARK(BM_PixelOverlapMissing)->Unit(benchmark::kMicrosecond);

// The same turned a quarter (the per-pixel path for both): the worst case.
void BM_PixelOverlapTurnedMissing(benchmark::State& state) {
  runOverlap(state, {"corner_bl.svg", 2.5, 30, 30, 90, 90, false});
}
BENCHMARK(BM_PixelOverlapTurnedMissing)->Unit(benchmark::kMicrosecond);

// Discs whose boxes share 90x90 pixels, the second turned by 30 degrees.
void BM_PixelOverlapTurnedMeeting(benchmark::State& state) { runOverlap(state, {"block.svg", 1, 10, 10, 0, 30, true}); }
BENCHMARK(BM_PixelOverlapTurnedMeeting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
