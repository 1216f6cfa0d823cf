// The whole solution path (tests/e2e/solution_path.txt), headless, ad-free, from the splash to the final
// page through the script driver: wall time of one play, the virtual time it covers, and their ratio.
// Starting the host (assets loaded) is not timed; the play is.
#include <benchmark/benchmark.h>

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

std::string solutionScript() {
  std::ifstream in(BG_TESTS_DIR "/e2e/solution_path.txt");
  std::stringstream s;
  s << "wait " << kSplashMs << "\n" << in.rdbuf();
  return s.str();
}

void BM_SolutionPath(benchmark::State& state) {
  const std::string script = solutionScript();
  double wallS = 0, virtualS = 0;
  for (auto _ : state) {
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
    opt.script = "-";
    opt.dataDir = dir;
    auto host = std::make_unique<Host>(opt, gameHostSettings());
    std::istringstream in(script);
    std::ostringstream out;
    auto t0 = std::chrono::steady_clock::now();
    int status = host->runScript(*game, in, out);
    auto t1 = std::chrono::steady_clock::now();
    double wall = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(wall);
    wallS += wall;
    virtualS += double(host->scheduler().now()) / 1e6;
    if (status != 0 || game->ads()->currentLabel() != "finalpages") state.SkipWithError("the path did not end on the final page");
    host.reset();
    game.reset();
    MyVar::so.reset();
    std::filesystem::remove_all(dir);
  }
  double n = double(state.iterations());
  state.counters["wall_ms"] = wallS / n * 1e3;
  state.counters["virtual_s"] = virtualS / n;
  state.counters["ratio"] = virtualS / wallS;
}
BENCHMARK(BM_SolutionPath)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
