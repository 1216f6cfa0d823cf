// Process start to the first drawn frame in headless mode: the program is started with a script that
// only quits, so its whole run is loading the assets, building the root view and drawing it once.
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cstdio>
#include <fstream>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

void BM_StartToFirstFrame(benchmark::State& state) {
  const char* script = "/tmp/bg-startup-bench.script";
  std::ofstream(script) << "quit\n";
  char* argv[] = {const_cast<char*>(BG_BINARY), const_cast<char*>("--headless"), const_cast<char*>("--script"),
                  const_cast<char*>(script), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawn(&pid, BG_BINARY, &fa, nullptr, argv, environ) != 0) {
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
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
