// Cost of the local key-value store on a record the size of a save: writing it to disk with its full sync
// (aim: at most 10 ms median) and opening the store and reading every key back (aim: at most 2 ms).
// The figures are those of the file system under the temporary folder; set TMPDIR to measure another.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
