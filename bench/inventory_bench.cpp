// Cost of the inventory's work on the fixture world of the inventory tests (the real root controller,
// strip and carried picture, scene containers of 39 close-ups each):
//  - one release judged against all 48 drop rules, every rule evaluated in full as if its own item were
//    carried, on scene "f2" with a close-up open and 17 items in the strip (aim: at most 50 microseconds);
//  - the release of a carried item that no rule takes, as the release handler sees it;
//  - one clip tick of the window while a take animation runs: the clock moved by one tick and the view
//    drawn (aim: at most 2 ms).
#include <benchmark/benchmark.h>

#include "inventory/drop_rules.h"
#include "tests/inventory/inventory_world.h"

namespace {

using namespace bg;
using bg::test::InventoryWorld;

// The most items held at once, and the close-up open behind the drop.
const std::vector<int> kFullStrip = {1, 2, 3, 5, 6, 8, 9, 10, 12, 16, 17, 18, 19, 20, 21, 23, 24};
constexpr int kOpenCloseUp = 20;
constexpr Point kReleaseAt{330, 240};  // between the targets: every rule looks its target up and misses

void busyScene(InventoryWorld& w) {
  w.enter("f2");
  w.open(kOpenCloseUp);
  w.hold(kFullStrip);
  w.stage().pointerMove(kReleaseAt);
  w.called().setPos(kReleaseAt.x, kReleaseAt.y);
}

void BM_ReleaseAgainstEveryRule(benchmark::State& state) {
  InventoryWorld w;
  if (w.status() != 0) return state.SkipWithError(w.output().c_str());
  busyScene(w);
  Ads& a = w.ads();
  auto rules = dropRules();
  const DropScene scene = a.inventory().dropScene();
  for (auto _ : state) {
    int held = 0;
    for (const DropRule& r : rules) held += dropRuleHolds(r, scene, r.item);
    benchmark::DoNotOptimize(held);
  }
  state.counters["rules"] = double(rules.size());
}
BENCHMARK(BM_ReleaseAgainstEveryRule)->Unit(benchmark::kMicrosecond);

void BM_ReleaseOfAMiss(benchmark::State& state) {
  InventoryWorld w;
  if (w.status() != 0) return state.SkipWithError(w.output().c_str());
  busyScene(w);
  constexpr int kKettle = 10;  // four rules name it, each tried up to its target
  for (auto _ : state) benchmark::DoNotOptimize(findDropRule(w.ads().inventory().dropScene(), kKettle));
}
BENCHMARK(BM_ReleaseOfAMiss)->Unit(benchmark::kMicrosecond);

void BM_TickDuringATake(benchmark::State& state) {
  InventoryWorld w;
  if (w.status() != 0) return state.SkipWithError(w.output().c_str());
  busyScene(w);
  Ads& a = w.ads();
  const Micros tick = kMicrosPerMs * 1000 / w.host().scheduler().rate();
  constexpr int kTaken = 13;
  Micros endsAt = 0;
  for (auto _ : state) {
    if (w.now() >= endsAt) {
      state.PauseTiming();
      a.inventory().array = kFullStrip;
      a.subtakeInv(kTaken);
      endsAt = w.now() + Micros((InventoryStrip::kZoomInMs + 2 * InventoryStrip::kStepMs) * kMicrosPerMs);
      state.ResumeTiming();
    }
    w.host().scheduler().advanceBy(tick);
    w.host().draw();
  }
}
BENCHMARK(BM_TickDuringATake)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
