// The save-record bar: one key-value write of a ~2 KB record within 0.5 ms, so the game can
// save every frame if it must. Reads are measured too (boot reads every record once).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/storage/key_value_store.h"

namespace qv {
namespace {

// A save record of the usual size: progress counters and lists of owned items.
std::string SaveRecordText(int variant) {
    std::string text = "{\"level\":" + std::to_string(12 + variant) + ",\"coins\":48210";
    text += ",\"best\":41.5,\"skin\":\"Skin3\",\"hat\":\"Hat7\",\"owned\":[";
    for (int i = 0; text.size() < 2000; ++i) {
        if (i) text += ',';
        text +=
            "{\"id\":\"Item" + std::to_string(i) + "\",\"level\":" + std::to_string(i % 5) + "}";
    }
    return text + "],\"tasks\":[3,0,1]}";
}

// A store in a fresh folder for one benchmark run, removed afterwards.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX");
        if (char* made = mkdtemp(pattern.data())) dir_ = made;
        store.Open(dir_);
    }
    ~BenchStore() {
        store.Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    KeyValueStore store;

private:
    std::filesystem::path dir_;
};

void BM_StoreWriteSaveRecord(benchmark::State& state) {
    BenchStore b;
    // Alternate two texts so every write really changes the row.
    const std::string texts[2] = {SaveRecordText(0), SaveRecordText(1)};
    state.counters["bytes"] = double(texts[0].size());
    int i = 0;
    for (auto _ : state)
        b.store.SetString("save", texts[i++ & 1]);
    if (!b.store.OnDisk()) state.SkipWithError("store is not on disk");
}
BENCHMARK(BM_StoreWriteSaveRecord)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StoreReadSaveRecord(benchmark::State& state) {
    BenchStore b;
    b.store.SetString("save", SaveRecordText(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.store.GetString("save"));
}
BENCHMARK(BM_StoreReadSaveRecord)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StoreWriteInt(benchmark::State& state) {
    BenchStore b;
    int coins = 0;
    for (auto _ : state)
        b.store.SetInt("coins", ++coins);
}
BENCHMARK(BM_StoreWriteInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace qv
