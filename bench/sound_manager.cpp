// The sound service's per-frame cost with a full cache and busy channels, and the cost
// of playing an effect when every effect channel is taken.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "sound/SoundManager.h"

namespace {

using Vortil::SoundManager;

// A resource folder of `count` silent 30 s clips named clip0, clip1, …
std::filesystem::path MakeClips(int count) {
    const auto dir = std::filesystem::temp_directory_path() / "inkblade_sound_bench";
    std::filesystem::create_directories(dir / "Sounds");
    std::vector<float> silence(30 * 1000, 0.0f);
    for (int i = 0; i < count; ++i) {
        const auto path = dir / "Sounds" / ("clip" + std::to_string(i) + ".wav");
        if (std::filesystem::exists(path)) continue;
        SF_INFO info{};
        info.samplerate = 1000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
        sf_writef_float(f, silence.data(), static_cast<sf_count_t>(silence.size()));
        sf_close(f);
    }
    return dir;
}

std::string Name(int i) {
    return "clip" + std::to_string(i);
}

// A world with a hand-driven sound service whose cache holds `clips` loaded clips.
struct Scene {
    explicit Scene(int clips, int seChannels) {
        Engine::MainThreadQueue::BindToCurrentThread();
        Engine::Resources::SetRoot(MakeClips(clips).string());
        auto& go = world.CreateGameObject("SoundManager");
        go.SetActive(false);
        service = &go.AddComponent<SoundManager>();
        service->assetRootPath = "Sounds";
        service->autoUpdate = false;
        service->seChannelCount = seChannels;
        go.SetActive(true);
        std::vector<std::string> names;
        for (int i = 0; i < clips; ++i) names.push_back(Name(i));
        for (const auto& name : names) service->Clips()->Load(name);
        while (service->IsAnyClipLoading(names)) {
            world.Step();
            service->Clips()->ManualUpdate(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~Scene() { Engine::Resources::SetRoot(INKBLADE_RESOURCE_DIR); }

    Engine::World world;
    SoundManager* service = nullptr;
};

void BM_ManualUpdateBusy(benchmark::State& state) {
    Scene scene(32, 8);
    auto& service = *scene.service;
    service.PlayBgm(Name(0));
    service.PlayBgm(Name(1), 0, true, 1e9f, 0, 1e9f);  // starts now; the old track fades for ages
    for (int i = 0; i < 8; ++i) service.PlaySe(Name(2 + i), 0, true);
    for (auto _ : state) service.ManualUpdate(1.0f / 60);
    int busy = 0;
    for (const auto& c : service.BgmChannels()) busy += c.Playing();
    for (const auto& c : service.SeChannels()) busy += c.Playing();
    if (busy != 10) state.SkipWithError("channels went idle");
}
BENCHMARK(BM_ManualUpdateBusy);

void BM_PlaySeOnFullPool(benchmark::State& state) {
    Scene scene(8, 4);
    auto& service = *scene.service;
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) names.push_back(Name(i));
    for (int i = 0; i < 4; ++i) service.PlaySe(names[static_cast<std::size_t>(i)]);
    std::size_t next = 4;
    // Each play names a clip that no channel holds, so it takes the channel ending first.
    for (auto _ : state) {
        service.PlaySe(names[next]);
        next = (next + 1) % names.size();
    }
    for (const auto& c : service.SeChannels())
        if (!c.Playing()) state.SkipWithError("a channel went idle");
}
BENCHMARK(BM_PlaySeOnFullPool);

}  // namespace

