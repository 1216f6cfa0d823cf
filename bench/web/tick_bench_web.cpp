// A tick of the 200-clip scene (bench/tick_scene.h) in the browser: the same scene as the desktop's
// BM_TickOf200Clips, its SVG pictures loaded from the packed folder /bench-art and drawn by the browser's SVG
// renderer, as the game's are. Times kRepetitions runs of kTicksPerRun ticks (a clock advance of one
// clip tick and a partial redraw each) after a warm-up, and prints one JSON line with the median run's
// time a tick, which bench/web/tick_bench.mjs reads from the console.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/tick_scene.h"
#include "platform/clip/assets.h"
#include "platform/render/picture.h"

namespace {

constexpr int kWarmupTicks = 60;
constexpr int kTicksPerRun = 200;
constexpr int kRepetitions = 15;
constexpr const char* kArtDir = "/bench-art";

int fail(const std::string& why) {
  std::printf("{\"bench\":\"tick_of_200_clips\",\"error\":\"%s\"}\n", why.c_str());
  return 1;
}

}  // namespace

int main() {
  using namespace bg;
  bench::PictureScene scene(
      [](const std::string& file, std::string* why) { return Picture::load(std::string(kArtDir) + "/" + file, why); });
  std::string why;
  auto renderer = Renderer::headless(bench::kViewW, bench::kViewH, &why);
  if (!renderer) return fail("no renderer: " + why);
  if (!bench::buildTickScene(scene, *renderer)) return fail(scene.error);

  const Micros tick = 1000000 / scene.scheduler->rate();
  auto runTicks = [&](int n) {
    for (int i = 0; i < n; ++i) {
      scene.scheduler->advanceBy(tick);
      renderer->draw(*scene.stage);
    }
  };
  runTicks(kWarmupTicks);
  std::vector<double> msPerTick;
  for (int r = 0; r < kRepetitions; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    runTicks(kTicksPerRun);
    std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - t0;
    msPerTick.push_back(d.count() / kTicksPerRun);
  }
  std::vector<double> sorted = msPerTick;
  std::sort(sorted.begin(), sorted.end());
  std::string runs;
  for (double v : msPerTick) runs += (runs.empty() ? "" : ",") + std::to_string(v);
  std::printf(
      "{\"bench\":\"tick_of_200_clips\",\"median_ms\":%.4f,\"min_ms\":%.4f,\"max_ms\":%.4f,\"tweens\":%zu,"
      "\"runs\":[%s]}\n",
      sorted[sorted.size() / 2], sorted.front(), sorted.back(), scene.scheduler->tweenCount(), runs.c_str());
  return 0;
}
