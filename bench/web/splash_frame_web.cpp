// A frame of the splash's animation in the browser (bench/splash_frame.h, as the desktop's BM_SplashFrame):
// the game's own assets, its SVG pictures drawn by the browser's SVG renderer as in the game, at 800x480 on
// the drawing path of the software renderer. Times kRepetitions runs of kSplashFramesPerRun frames after a
// warm-up and prints one JSON line with the median run's time a frame, which bench/web/splash_frame.mjs reads from the
// console.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/splash_frame.h"

namespace {

constexpr int kRepetitions = 4;  // each from the splash's start: the animation lasts 270 frames
constexpr int kViewW = 800, kViewH = 480;

int fail(const std::string& why) {
  std::string text;
  for (char c : why) text += c == '"' || c == '\\' ? ' ' : c;
  std::printf("{\"bench\":\"splash_frame\",\"error\":\"%s\"}\n", text.c_str());
  return 1;
}

}  // namespace

int main() {
  using namespace bg;
  std::vector<double> msPerFrame;
  double area = 0;
  for (int r = 0; r < kRepetitions; ++r) {
    HostOptions opt;
    opt.assetDir = "/assets";
    bench::SplashScene splash(opt);
    if (!splash.error.empty()) return fail(splash.error);
    std::string why;
    auto renderer = Renderer::headless(kViewW, kViewH, &why);
    if (!renderer) return fail("no renderer: " + why);
    renderer->setPartialRedraw(true);
    for (int i = 0; i < bench::kSplashWarmupFrames; ++i) splash.frame(*renderer);
    area = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < bench::kSplashFramesPerRun * 4; ++i) {
      splash.frame(*renderer);
      area += renderer->lastRedrawnArea();
    }
    std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - t0;
    msPerFrame.push_back(d.count() / (bench::kSplashFramesPerRun * 4));
    area /= bench::kSplashFramesPerRun * 4;
  }
  std::vector<double> sorted = msPerFrame;
  std::sort(sorted.begin(), sorted.end());
  std::string runs;
  for (double v : msPerFrame) runs += (runs.empty() ? "" : ",") + std::to_string(v);
  std::printf(
      "{\"bench\":\"splash_frame\",\"median_ms\":%.4f,\"min_ms\":%.4f,\"max_ms\":%.4f,\"redrawn_px\":%.0f,"
      "\"width\":%d,\"height\":%d,\"runs\":[%s]}\n",
      sorted[sorted.size() / 2], sorted.front(), sorted.back(), area, kViewW, kViewH, runs.c_str());
  return 0;
}
