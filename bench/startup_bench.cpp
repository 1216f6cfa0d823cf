// Process start to the first drawn frame in headless mode: the program is started with a script that
// only quits, so its whole run is loading the assets, building the root view and drawing it once. With
// the art tool built, the same from the art pre-rasterised at 1x, 2x and 3x (the browser build's way: PNGs
// decoded in place of SVG rasterised), written once into a folder of the benchmark's own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program headless with `extra` arguments until it quits, `state`'s iterations times.
void startToFirstFrame(benchmark::State& state, const std::vector<std::string>& extra) {
  const char* script = "/tmp/bg-startup-bench.script";
  std::ofstream(script) << "quit\n";
  std::vector<std::string> words = {BG_BINARY, "--headless", "--script", script};
  words.insert(words.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawn(&pid, BG_BINARY, &fa, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&fa);
  std::remove(script);
}

void BM_StartToFirstFrame(benchmark::State& state) { startToFirstFrame(state, {}); }
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

#ifdef BG_PRERENDER_TOOL
// The shipped art at 1x, 2x and 3x in a folder of the benchmark's own, made on first use and removed at exit.
const std::string& prerenderedArt() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / ("bg-startup-art-" + std::to_string(getpid()))).string();
    std::string cmd = std::string(BG_PRERENDER_TOOL) + " " + BG_ASSET_DIR "/art " + d + " 1 2 3 >/dev/null";
    if (std::system(cmd.c_str()) != 0) return std::string();
    std::atexit([] { std::filesystem::remove_all(prerenderedArt()); });
    return d;
  }();
  return dir;
}

// Argument: the density of the art.
void BM_StartToFirstFrameFromPrerenderedArt(benchmark::State& state) {
  if (prerenderedArt().empty()) {
    state.SkipWithError("the art tool failed");
    return;
  }
  startToFirstFrame(state, {"--art-scale", std::to_string(state.range(0)), "--art-dir", prerenderedArt()});
}
BENCHMARK(BM_StartToFirstFrameFromPrerenderedArt)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
#endif

}  // namespace

BENCHMARK_MAIN();
