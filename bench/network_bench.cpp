// Cost of one network check on this machine, as the game thread pays it (aim: at most 1 ms): the check
// walks the interface list the watcher thread last read, and a poll with nothing new is one flag read.
// For comparison, the system read itself (getifaddrs), which runs on the watcher thread after a change.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/system/system_network.h"
#include "services/ad_pacing.h"

namespace {

// The game thread's share of isConnectionOn: the list and the walk over it.
void BM_NetworkCheckOnGameThread(benchmark::State& state) {
  bg::SystemNetworkInfo net(nullptr);
  bool wifi = false, mobile = false;
  for (auto _ : state) {
    std::string came;
    benchmark::DoNotOptimize(bg::checkNetwork(net, wifi, mobile, &came));
    benchmark::DoNotOptimize(came);
  }
}
BENCHMARK(BM_NetworkCheckOnGameThread)->Unit(benchmark::kMicrosecond);

// The main loop's look for change notices, every turn.
void BM_NetworkPollWithNothingNew(benchmark::State& state) {
  bg::SystemNetworkInfo net(nullptr);
  net.setChangeHandler([] {});
  for (auto _ : state) net.poll();
}
BENCHMARK(BM_NetworkPollWithNothingNew)->Unit(benchmark::kMicrosecond);

// The system read, done by the watcher thread (never by the game thread while it watches).
void BM_SystemInterfaceRead(benchmark::State& state) {
  std::vector<bg::NetworkInterface> list;
  for (auto _ : state) benchmark::DoNotOptimize(bg::readSystemInterfaces(&list, nullptr));
}
BENCHMARK(BM_SystemInterfaceRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
