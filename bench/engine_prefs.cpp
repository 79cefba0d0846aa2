// Cost of the preference store's two hot operations: one committed write, and a write
// made durable with Save (what the save record does on every change).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

struct TempStore {
    fs::path dir = fs::temp_directory_path() / ("inkblade-prefs-bench-" + std::to_string(getpid()));
    TempStore() { fs::remove_all(dir); }
    ~TempStore() { fs::remove_all(dir); }
};

void BM_PrefsSetInt(benchmark::State& state) {
    TempStore temp;
    Engine::PreferenceStore store(temp.dir);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.SetInt("levelIndex", ++i));
}
BENCHMARK(BM_PrefsSetInt)->Repetitions(5)->DisplayAggregatesOnly(true);

void BM_PrefsSetStringRecord(benchmark::State& state) {
    TempStore temp;
    Engine::PreferenceStore store(temp.dir);
    std::string record(320, 'x');  // about the size of the framework's save record
    int i = 0;
    for (auto _ : state) {
        record[0] = static_cast<char>('a' + (++i % 26));
        benchmark::DoNotOptimize(store.SetString("Vortil.HyperCasual.SystemService.SaveData", record));
    }
}
BENCHMARK(BM_PrefsSetStringRecord)->Repetitions(5)->DisplayAggregatesOnly(true);

void BM_PrefsSetIntThenSave(benchmark::State& state) {
    TempStore temp;
    Engine::PreferenceStore store(temp.dir);
    int i = 0;
    for (auto _ : state) {
        store.SetInt("levelIndex", ++i);
        benchmark::DoNotOptimize(store.Save());
    }
}
BENCHMARK(BM_PrefsSetIntThenSave)->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace
