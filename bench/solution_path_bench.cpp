// The whole solution path (tests/e2e/solution_path.txt), headless, ad-free, from the splash to the final
// page through the script driver: wall time of one play, the virtual time it covers, and their ratio.
// Starting the host (assets loaded) is not timed; the play is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ads.h"
#include "app/bramblegate_game.h"
#include "platform/host/host.h"
#include "platform/store/kv_store.h"
#include "state/my_var.h"

namespace {

using namespace bg;

constexpr int kSplashMs = 5000 + 273 * 1000 / 30 + 100;

std::string solutionPath() {
  std::ifstream in(BG_TESTS_DIR "/e2e/solution_path.txt");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The splash, then the path `plays` times, the final page's "Play again" between plays.
std::string solutionScript(int plays) {
  std::string s = "wait " + std::to_string(kSplashMs) + "\n";
  for (int i = 0; i < plays; ++i) s += (i ? "tap again_btn\n" : "") + solutionPath();
  return s;
}

struct Play {
  double wallS = 0, virtualS = 0;
  bool won = false;
};

// One fresh ad-free host playing `script`; the host's start (assets loaded) is not timed.
Play play(const std::string& script) {
  Play r;
  {
    char tmpl[] = "/tmp/bg-solution-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    {
      auto store = KeyValueStore::open(dir, "adFreeQZR", {});
      store->set("adFree", true);
      store->flush();
    }
    MyVar::so.reset();
    MyVar::reset_fun();
    auto game = std::make_unique<BramblegateGame>();
    HostOptions opt;
    opt.headless = true;
    opt.script.push_back('-');  // standard input (a one-letter literal here trips a false -Wrestrict of GCC 12)
    opt.dataDir = dir;
    auto host = std::make_unique<Host>(opt, gameHostSettings());
    std::istringstream in(script);
    std::ostringstream out;
    auto t0 = std::chrono::steady_clock::now();
    int status = host->runScript(*game, in, out);
    auto t1 = std::chrono::steady_clock::now();
    r.wallS = std::chrono::duration<double>(t1 - t0).count();
    r.virtualS = double(host->scheduler().now()) / 1e6;
    r.won = status == 0 && game->ads()->currentLabel() == "finalpages";
    host.reset();
    game.reset();
    MyVar::so.reset();
    std::filesystem::remove_all(dir);
  }
  return r;
}

// One play in a fresh process: every picture's hit mask is built on its first hit test.
void BM_SolutionPath(benchmark::State& state) {
  const std::string script = solutionScript(1);
  double wallS = 0, virtualS = 0;
  for (auto _ : state) {
    Play p = play(script);
    if (!p.won) state.SkipWithError("the path did not end on the final page");
    state.SetIterationTime(p.wallS);
    wallS += p.wallS;
    virtualS += p.virtualS;
  }
  double n = double(state.iterations());
  state.counters["wall_ms"] = wallS / n * 1e3;
  state.counters["virtual_s"] = virtualS / n;
  state.counters["ratio"] = virtualS / wallS;
}
BENCHMARK(BM_SolutionPath)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A second play after "Play again" in the same process (the masks built by the first): the time of two
// plays less the time of one.
void BM_SolutionPathPlayedAgain(benchmark::State& state) {
  const std::string once = solutionScript(1), twice = solutionScript(2);
  double wallS = 0, virtualS = 0;
  for (auto _ : state) {
    Play a = play(once), b = play(twice);
    if (!a.won || !b.won) state.SkipWithError("the path did not end on the final page");
    state.SetIterationTime(std::max(1e-9, b.wallS - a.wallS));
    wallS += b.wallS - a.wallS;
    virtualS += b.virtualS - a.virtualS;
  }
  double n = double(state.iterations());
  state.counters["wall_ms"] = wallS / n * 1e3;
  state.counters["virtual_s"] = virtualS / n;
  state.counters["ratio"] = virtualS / wallS;
}
BENCHMARK(BM_SolutionPathPlayedAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
