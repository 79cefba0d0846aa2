// The ordered file writer: 1,000 writes of 4 KiB queued at once, until the last callback
// has run. Frames are stood in for by draining the main-thread queue as soon as the
// worker is done, so this is the writer's own throughput (in a game each write's
// completion waits for the next frame).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "analytics/FileWriter.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/WorkerPool.h"

namespace {

void BM_FileWriter_1000Writes4KiB(benchmark::State& state) {
    const bool samePath = state.range(0) != 0;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("inkblade-bench-writer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string content(4096, 'x');
    std::vector<std::string> paths;
    for (int i = 0; i < 1000; ++i)
        paths.push_back((folder / ("file" + std::to_string(samePath ? 0 : i))).string());

    Vortil::FileWriter writer;
    for (auto _ : state) {
        int done = 0;
        for (const std::string& path : paths)
            writer.SaveAsync(path, content, [&](std::exception_ptr) { ++done; });
        while (done < 1000) {
            Engine::WorkerPool::WaitIdle();
            Engine::MainThreadQueue::Drain();
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetBytesProcessed(state.iterations() * 1000 * 4096);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FileWriter_1000Writes4KiB)
    ->ArgName("samePath")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
