// Cost of the local key-value store on a record the size of a save: writing it to disk with its full sync
// (aim: at most 10 ms median) and opening the store and reading every key back (aim: at most 2 ms); and its
// write-ahead log: the log's size after 1,000 saves in one run (aim: at most 1 MiB) and the disk syncs an
// open and close and a save cost (aims: at most 2, and 1). Syncs are counted by this program's own fsync and
// fdatasync, which SQLite's calls reach in place of the C library's, each counted on the thread that made it.
// The figures are those of the file system under the temporary folder; set TMPDIR to measure another.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/kv_store.h"

namespace {

namespace fs = std::filesystem;

// Mix of a 200-key save record: mostly flags and counters, some texts and lists.
constexpr int kIntKeys = 110;
constexpr int kBoolKeys = 50;
constexpr int kTextKeys = 20;
constexpr int kTextListKeys = 10;
constexpr int kNumberListKeys = 10;
constexpr int kRecordKeys = kIntKeys + kBoolKeys + kTextKeys + kTextListKeys + kNumberListKeys;
static_assert(kRecordKeys == 200);
constexpr size_t kTextBytes = 32;
constexpr int kListLength = 8;
constexpr int kSavesInOneRun = 1000;
constexpr double kBytesInKiB = 1024;

// Syncs made by this thread, and by every thread.
thread_local int threadSyncs = 0;
std::atomic<int> allSyncs{0};

int countedSync(long call, int fd) {
  ++threadSyncs;
  ++allSyncs;
  return static_cast<int>(syscall(call, fd));
}

}  // namespace

extern "C" int fsync(int fd) { return countedSync(SYS_fsync, fd); }
extern "C" int fdatasync(int fd) { return countedSync(SYS_fdatasync, fd); }

namespace {

// A fresh temporary data folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "bg-store-bench-XXXXXX").string();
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

void fillRecord(bg::KeyValueStore& store, int32_t gen) {
  int key = 0;
  auto next = [&key] { return "key" + std::to_string(key++); };
  for (int i = 0; i < kIntKeys; ++i) store.set(next(), gen + i);
  for (int i = 0; i < kBoolKeys; ++i) store.set(next(), (gen + i) % 2 == 0);
  for (int i = 0; i < kTextKeys; ++i) store.set(next(), std::string(kTextBytes, static_cast<char>('a' + i)));
  for (int i = 0; i < kTextListKeys; ++i) {
    store.set(next(), std::vector<std::string>(kListLength, "item" + std::to_string(i)));
  }
  for (int i = 0; i < kNumberListKeys; ++i) store.set(next(), std::vector<double>(kListLength, gen * 0.5));
}

// One flush of the whole record, changed each time, with its disk sync.
void BM_WriteRecord(benchmark::State& state) {
  TempDir dir;
  auto store = bg::KeyValueStore::open(dir.path(), "bench", nullptr);
  int32_t gen = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fillRecord(*store, ++gen);
    state.ResumeTiming();
    if (!store->flush()) {
      state.SkipWithError("flush failed");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(store->size());
}
BENCHMARK(BM_WriteRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the store from disk and reading every key of the record.
void BM_OpenAndRead(benchmark::State& state) {
  TempDir dir;
  {
    auto store = bg::KeyValueStore::open(dir.path(), "bench", nullptr);
    fillRecord(*store, 1);
    store->flush();
  }
  for (auto _ : state) {
    auto store = bg::KeyValueStore::open(dir.path(), "bench", nullptr);
    if (store->keyCount() != kRecordKeys) {
      state.SkipWithError("record not read back whole");
      break;
    }
    for (const auto& [key, value] : store->values()) benchmark::DoNotOptimize(store->get(key));
  }
}
BENCHMARK(BM_OpenAndRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 saves of the record in one run, each changed: the log's size after the last (log_kib), the syncs each
// save made on the saving thread (save_syncs_max, save_syncs_mean) and those made beside the saves while the
// log was folded (fold_syncs); then the syncs of opening the store (open_syncs) and of opening and closing it
// without a write (open_close_syncs).
void BM_LogOfThousandSaves(benchmark::State& state) {
  for (auto _ : state) {
    TempDir dir;
    int maxSave = 0, savesSyncs = 0;
    auto store = bg::KeyValueStore::open(dir.path(), "bench", nullptr);
    const int allBefore = allSyncs;
    for (int32_t gen = 1; gen <= kSavesInOneRun; ++gen) {
      fillRecord(*store, gen);
      const int before = threadSyncs;
      if (!store->flush()) {
        state.SkipWithError("flush failed");
        return;
      }
      maxSave = std::max(maxSave, threadSyncs - before);
      savesSyncs += threadSyncs - before;
    }
    std::error_code ec;
    const auto logBytes = fs::file_size(store->filePath() + "-wal", ec);
    store.reset();
    const int foldSyncs = allSyncs - allBefore - savesSyncs;
    int syncs = threadSyncs;
    store = bg::KeyValueStore::open(dir.path(), "bench", nullptr);
    const int openSyncs = threadSyncs - syncs;
    store.reset();
    syncs = threadSyncs;
    bg::KeyValueStore::open(dir.path(), "bench", nullptr);
    state.counters["log_kib"] = ec ? 0.0 : static_cast<double>(logBytes) / kBytesInKiB;
    state.counters["save_syncs_max"] = maxSave;
    state.counters["save_syncs_mean"] = static_cast<double>(savesSyncs) / kSavesInOneRun;
    state.counters["fold_syncs"] = foldSyncs;
    state.counters["open_syncs"] = openSyncs;
    state.counters["open_close_syncs"] = threadSyncs - syncs;
  }
}
BENCHMARK(BM_LogOfThousandSaves)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
