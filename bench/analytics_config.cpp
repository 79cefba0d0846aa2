// Reading the configuration cache: constructing the gateway over a cache of 1,000 items
// (read, parse, fill the map, build the log dump).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "analytics/FirebaseWrapper.h"
#include "clients/IAnalyticsClient.h"
#include "engine/core/Debug.h"

namespace {

// Drops every event and property and never calls the dependency check's callback, so nothing that
// waits for that answer runs inside the timed loop.
class IdleClient final : public Clients::IAnalyticsClient {
public:
    void CheckDependenciesAsync(CheckCallback) override {}
    void LogEvent(std::string_view) override {}
    void LogEvent(std::string_view, std::span<const Parameter>) override {}
    void SetUserProperty(std::string_view, std::string_view) override {}
};

void BM_Config_ReadCacheOf1000Items(benchmark::State& state) {
    Engine::Debug::SetStderrEnabled(false);
    const auto folder = std::filesystem::temp_directory_path() /
                        ("inkblade-bench-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "cache.json").string();
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (int i = 0; i < 1000; ++i) {
        // Every third value is a number and the rest are runs of 20 to 59 letters: item 3 holds
        // "21", item 40 twenty letters, item 79 fifty-nine.
        items.push_back(
            {{"key", "config_key_" + std::to_string(i)},
             {"stringValue", i % 3 == 0 ? std::to_string(i * 7) : std::string(20 + i % 40, 'v')}});
    }
    // The stream is a temporary, closed at the end of this statement, so the whole cache is on
    // disk before the first wrapper reads it.
    std::ofstream(path) << nlohmann::ordered_json{
        {"overrideEnabled", false},
        {"items", items}}.dump(2);

    Vortil::FileWriter writer;
    IdleClient client;
    for (auto _ : state) {
        // Built anew in each iteration, so its destruction is timed as well; the writer and client
        // are shared by all iterations.
        Vortil::FirebaseWrapper wrapper(writer, client, path);
        // The last item, whose value is numeric since 999 is divisible by 3: "6993".
        benchmark::DoNotOptimize(wrapper.GetConfigInt("config_key_999"));
    }
    // Reports the rate in cache items, 1,000 for each wrapper built.
    state.SetItemsProcessed(state.iterations() * 1000);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Config_ReadCacheOf1000Items)->Unit(benchmark::kMicrosecond);

}  // namespace
