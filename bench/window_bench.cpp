// Cost of the still scene's once-a-second update as the window does it: the play clock's timer fires, its
// text changes, and the frame is drawn and shown on the window's surface by the software renderer, only
// the damaged rectangles (aim: at most 0.2 ms median). The game runs on the shipped assets in the first
// scene, on SDL's dummy video driver (a window in memory), so the figure leaves out the display server.
// Beside it, a frame of the splash's animation drawn the same way at 720x432, 800x480 and 1200x720
// (BM_SplashFrame/W/H; bench/splash_frame.h, which the browser's splash_frame_web shares).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/bramblegate_game.h"
#include "bench/splash_frame.h"
#include "platform/host/host.h"
#include "platform/render/renderer.h"
#include "state/my_var.h"

namespace {

namespace fs = std::filesystem;

constexpr int kViewW = 800, kViewH = 480;
constexpr bg::Micros kSecond = 1'000'000;
// Splash, advert closed, Play, Next: the first scene with its clock running.
constexpr const char* kToFirstScene =
    "wait 15200\nservice admob close\nwait 0\ntap play_btn\ntap next_btns\nwait 2000\n";

void BM_StillSceneSecond(benchmark::State& state) {
  std::string tmpl = (fs::temp_directory_path() / "bg-window-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_Window* window = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !(window = SDL_CreateWindow("bench", 0, 0, kViewW, kViewH, 0))) {
    state.SkipWithError("no dummy window");
    return;
  }
  {
    bg::HostOptions opt;
    opt.headless = true;
    opt.script.push_back('-');  // standard input (a one-letter literal here trips a false -Wrestrict of GCC 12)
    opt.dataDir = tmpl;
    bg::BramblegateGame game;
    bg::Host host(opt, bg::HostSettings{});
    std::istringstream script(kToFirstScene);
    std::ostringstream out;
    std::string why;
    auto renderer = bg::Renderer::forWindow(window, bg::chooseRenderer("software", false), &why);
    if (host.runScript(game, script, out) != 0 || !renderer) {
      state.SkipWithError("the game did not reach its first scene");
    } else {
      game.activate();  // the script's end sent the game to the background; the player is back
      renderer->setPartialRedraw(true);
      renderer->draw(host.stage());
      double area = 0;
      for (auto _ : state) {
        host.scheduler().advanceBy(kSecond);  // the clock's timer: a new text
        renderer->draw(host.stage());
        area += renderer->lastRedrawnArea();
      }
      state.counters["redrawn_px"] = benchmark::Counter(area, benchmark::Counter::kAvgIterations);
    }
    bg::MyVar::so.reset();
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}
BENCHMARK(BM_StillSceneSecond)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly();

void BM_SplashFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  std::string tmpl = (fs::temp_directory_path() / "bg-splash-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_Window* window = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !(window = SDL_CreateWindow("bench", 0, 0, w, h, 0))) {
    state.SkipWithError("no dummy window");
    return;
  }
  {
    bg::HostOptions opt;
    opt.dataDir = tmpl;
    bg::bench::SplashScene splash(opt);
    std::string why;
    auto renderer = bg::Renderer::forWindow(window, bg::chooseRenderer("software", false), &why);
    if (!splash.error.empty() || !renderer) {
      state.SkipWithError(splash.error.empty() ? why.c_str() : splash.error.c_str());
    } else {
      renderer->setPartialRedraw(true);
      for (int i = 0; i < bg::bench::kSplashWarmupFrames; ++i) splash.frame(*renderer);
      double area = 0;
      for (auto _ : state) {
        splash.frame(*renderer);
        area += renderer->lastRedrawnArea();
      }
      state.counters["redrawn_px"] = benchmark::Counter(area, benchmark::Counter::kAvgIterations);
    }
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}
// 240 frames after the warm-up: inside the 9 s (270 frames) of the animation.
BENCHMARK(BM_SplashFrame)
    ->Args({720, 432})
    ->Args({800, 480})
    ->Args({1200, 720})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bg::bench::kSplashFramesPerRun * 4)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
