// Continue, from the press on the menu's Continue button to the first drawn frame of the restored scene
// (headless software renderer, 800x480). Each round starts a fresh run that sits through the splash
// (not timed) with a saved game in "f1" whose close-up mv9 is open.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "app/ads.h"
#include "app/bramblegate_game.h"
#include "platform/host/host.h"
#include "state/my_var.h"

namespace {

using namespace bg;

constexpr int kSplashMs = 5000 + 273 * 1000 / 30 + 100;

std::string splash() { return "wait " + std::to_string(kSplashMs) + "\nservice admob close\nwait 0\n"; }

struct Run {
  std::unique_ptr<BramblegateGame> game = std::make_unique<BramblegateGame>();
  std::unique_ptr<Host> host;
  std::ostringstream out;
  Run(const std::string& dataDir, const std::string& script) {
    MyVar::so.reset();
    MyVar::reset_fun();
    HostOptions opt;
    opt.headless = true;
    opt.script = "-";
    opt.dataDir = dataDir;
    host = std::make_unique<Host>(opt, gameHostSettings());
    std::istringstream in(script);
    host->runScript(*game, in, out);
  }
};

void BM_ContinueToFirstFrame(benchmark::State& state) {
  char tmpl[] = "/tmp/bg-continue-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  { Run save(dir, splash() + "tap play_btn\ntap next_btns\ntap Right_btn\ntap Clip2.mv9\nwait 3000\ndeactivate\n"); }
  for (auto _ : state) {
    Run menu(dir, splash());
    Stage& st = menu.host->stage();
    Clip* load = st.find("loadbtn");
    if (!load || load->currentFrame() != 2) {
      state.SkipWithError("no Continue offered");
      break;
    }
    Point p = load->bounds().center();
    auto t0 = std::chrono::steady_clock::now();
    st.pointerDown(p);
    st.pointerUp(p);
    menu.host->draw();
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    if (menu.game->ads()->currentLabel() != "f1") state.SkipWithError("Continue did not reach the saved scene");
  }
  MyVar::so.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ContinueToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
