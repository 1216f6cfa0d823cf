// Cost of saving a game in progress as the app goes to the background: `saveFun` of a full record (every
// flag set, a full inventory), with its disk sync (one). Aim: at most 2 ms median and 6 ms at the 90th
// percentile (counters p50_ms, p90_ms), as the platform may allow little time after the notice. The figure is that of
// the file system under the temporary folder; set TMPDIR to measure another.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "app/ads.h"
#include "app/bramblegate_game.h"
#include "platform/host/host.h"
#include "state/my_var.h"

namespace {

namespace fs = std::filesystem;

// Items held in a full inventory: one per slot of the strip.
constexpr int kHeldItems = 17;
// Screen of the sixth scene, where a late game is saved.
constexpr int kLateScene = 9;

// A fresh temporary data folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "bg-save-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Every flag of the state store set, every counter at 1, and the root's play values of a long game.
void fillLateGame(bg::Ads& ads) {
  bg::MyVar::forEachField([](const char*, auto& field, bg::MyVar::Saved) {
    using T = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<T, bool>) {
      field = true;
    } else if constexpr (std::is_same_v<T, int>) {
      field = 1;
    } else if constexpr (std::is_same_v<T, bg::FlagArray>) {
      for (int k = bg::kFirstFlag; k < static_cast<int>(field.size()); ++k) bg::setFlag(field, k);
    }
  });
  bg::MyVar::lastFrame = kLateScene;
  ads.inventory().array.clear();
  for (int id = 1; id <= kHeldItems; ++id) ads.inventory().array.push_back(id);
  ads.pacing().timeCnt = 213;
  ads.once = true;
}

void BM_SaveFullRecord(benchmark::State& state) {
  TempDir dir;
  bg::HostOptions opt;
  opt.headless = true;
  opt.script.push_back('-');  // standard input (a one-letter literal here trips a false -Wrestrict of GCC 12)
  opt.dataDir = dir.path();
  bg::BramblegateGame game;
  bg::Host host(opt, bg::HostSettings{});
  // The clock's values of a long game, set as the driver sets them.
  std::istringstream script(
      "wait 0\nset Ads.timerunss 5999\nset Ads.min \"99\"\nset Ads.sec \"59\"\n"
      "set Ads.score 41993\n");
  std::ostringstream out;
  if (host.runScript(game, script, out) != 0 || game.ads() == nullptr || !bg::MyVar::so) {
    state.SkipWithError("the game did not start");
    return;
  }
  bg::Ads& ads = *game.ads();
  fillLateGame(ads);
  std::vector<double> ms;  // each save, for its spread: a sync's cost varies with the disk's other work
  for (auto _ : state) {
    ++bg::MyVar::bgf;  // a new record each time, as a real save would write
    const auto start = std::chrono::steady_clock::now();
    ads.record().saveFun();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
  }
  state.counters["keys"] = static_cast<double>(bg::MyVar::so->keyCount());
  state.counters["bytes"] = static_cast<double>(bg::MyVar::so->size());
  bg::MyVar::so.reset();
}
BENCHMARK(BM_SaveFullRecord)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
