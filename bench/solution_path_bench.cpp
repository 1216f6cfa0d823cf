// The whole solution path (tests/e2e/solution_path.txt), headless, ad-free, from the splash to the final
// page through the script driver: wall time of one play, the virtual time it covers, and their ratio; and
// the same for a second play in the same process. Starting the host (assets loaded) is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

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
  double wallS = 0, virtualS = 0;          // the whole script
  double lastWallS = 0, lastVirtualS = 0;  // from the last "Play again" to the end
  bool won = false;
};

// Hands the driver its script one line at a time and notes the wall and virtual time when the last
// "tap again_btn" is asked for, that is once every line before it has run.
class LineFeed : public std::streambuf {
 public:
  LineFeed(const std::string& script, Host& host) : host_(host) {
    std::istringstream in(script);
    for (std::string l; std::getline(in, l);) lines_.push_back(l + "\n");
    for (size_t i = 0; i < lines_.size(); ++i)
      if (lines_[i] == "tap again_btn\n") mark_ = i;
  }
  std::chrono::steady_clock::time_point markWall{};
  Micros markVirtual = 0;

 protected:
  int_type underflow() override {
    if (next_ >= lines_.size()) return traits_type::eof();
    if (next_ == mark_) markWall = std::chrono::steady_clock::now(), markVirtual = host_.scheduler().now();
    std::string& l = lines_[next_++];
    setg(l.data(), l.data(), l.data() + l.size());
    return traits_type::to_int_type(l[0]);
  }

 private:
  Host& host_;  // its scheduler is made when the script starts
  std::vector<std::string> lines_;
  size_t next_ = 0, mark_ = size_t(-1);
};

// One fresh ad-free host playing `script`; the host's start (assets loaded) is not timed.
Play play(const std::string& script) {
  Play r;
  char tmpl[] = "/tmp/bg-solution-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  {
    auto store = KeyValueStore::open(dir, "adFreeQZR", {});
    store->set("adFree", true);
    store->flush();
  }
  MyVar::so.reset();
  MyVar::reset_fun();
  {
    BramblegateGame game;
    HostOptions opt;
    opt.headless = true;
    opt.script.push_back('-');  // standard input (a one-letter literal here trips a false -Wrestrict of GCC 12)
    opt.dataDir = dir;
    Host host(opt, gameHostSettings());
    LineFeed feed(script, host);
    std::istream in(&feed);
    std::ostringstream out;
    auto t0 = std::chrono::steady_clock::now();
    int status = host.runScript(game, in, out);
    auto t1 = std::chrono::steady_clock::now();
    r.wallS = std::chrono::duration<double>(t1 - t0).count();
    r.virtualS = double(host.scheduler().now()) / 1e6;
    if (feed.markVirtual > 0) {
      r.lastWallS = std::chrono::duration<double>(t1 - feed.markWall).count();
      r.lastVirtualS = double(host.scheduler().now() - feed.markVirtual) / 1e6;
    }
    r.won = status == 0 && game.ads()->currentLabel() == "finalpages";
  }
  MyVar::so.reset();
  std::filesystem::remove_all(dir);
  return r;
}

// One play in a fresh process: every picture's hit mask is built on its first hit test.
void BM_SolutionPath(benchmark::State& state) {
  const std::string script = solutionScript(1);
  double wallS = 0, virtualS = 0, bestS = 1e9;
  for (auto _ : state) {
    Play p = play(script);
    if (!p.won) state.SkipWithError("the path did not end on the final page");
    state.SetIterationTime(p.wallS);
    wallS += p.wallS;
    bestS = std::min(bestS, p.wallS);
    virtualS += p.virtualS;
  }
  double n = double(state.iterations());
  state.counters["wall_ms"] = wallS / n * 1e3;
  state.counters["best_wall_ms"] = bestS * 1e3;
  state.counters["virtual_s"] = virtualS / n;
  state.counters["ratio"] = virtualS / wallS;
}
BENCHMARK(BM_SolutionPath)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A second play after "Play again" in the same process, the hit masks built by the first: timed from the
// press on "Play again" to the final page.
void BM_SolutionPathPlayedAgain(benchmark::State& state) {
  const std::string script = solutionScript(2);
  double wallS = 0, virtualS = 0;
  for (auto _ : state) {
    Play p = play(script);
    if (!p.won) state.SkipWithError("the path did not end on the final page");
    state.SetIterationTime(p.lastWallS);
    wallS += p.lastWallS;
    virtualS += p.lastVirtualS;
  }
  double n = double(state.iterations());
  state.counters["wall_ms"] = wallS / n * 1e3;
  state.counters["virtual_s"] = virtualS / n;
  state.counters["ratio"] = virtualS / wallS;
}
BENCHMARK(BM_SolutionPathPlayedAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
