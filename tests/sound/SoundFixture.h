// The sound tests' fixture: the frame-loop fixture with a recording virtual audio
// backend under the world, and a sound service over the game's clips in "Sounds".
// Clip lengths used below: tap 0.07 s, shot 0.2, hit 0.22, slash 0.28, explosion 1.1,
// fail 1.2, win 1.3, bgm_main 16.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "sound/SoundManager.h"
#include "support/WorldFixture.h"

namespace Testing {

// Counts the gains handed to each voice.
class RecordingAudioBackend : public Engine::VirtualAudioBackend {
public:
    void SetGain(Voice voice, float gain) override {
        ++gainCalls[voice];
        VirtualAudioBackend::SetGain(voice, gain);
    }
    std::map<Voice, int> gainCalls;
    int TotalGainCalls() const {
        int n = 0;
        for (auto& [voice, count] : gainCalls) n += count;
        return n;
    }
};

// Steps frames until `done` holds. Loads decode on worker threads in real time, so each
// frame also waits a little: virtual frames would otherwise race ahead of the decoding.
inline void FramesUntilLoaded(Engine::World& world, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        world.Step();
        if (done()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "still loading after 20 s";
}

// Asks the service's cache for the clips and steps frames until none is loading.
inline void PreloadClips(Engine::World& world, Vortil::SoundManager& service,
                         const std::vector<std::string>& names) {
    for (const auto& name : names) service.Clips()->Load(name);
    FramesUntilLoaded(world, [&] {
        if (!service.autoUpdate) service.Clips()->ManualUpdate(0);
        return !service.IsAnyClipLoading(names);
    });
}

class SoundFixture : public WorldFixture {
protected:
    SoundFixture() {
        backend = std::make_shared<RecordingAudioBackend>();
        world().System<Engine::AudioSystem>().UseBackend(backend);
    }

    // A sound service on an object of its own; `configure` sets its settings before
    // it is created, as scene data would.
    Vortil::SoundManager& Service(
        const std::function<void(Vortil::SoundManager&)>& configure = {}) {
        auto& go = Create("SoundManager");
        go.SetActive(false);
        auto& service = go.AddComponent<Vortil::SoundManager>();
        service.assetRootPath = "Sounds";
        if (configure) configure(service);
        go.SetActive(true);
        return service;
    }

    // Asks the cache for the clips and steps frames until all have loaded (or failed).
    void Preload(Vortil::SoundManager& service, const std::vector<std::string>& names) {
        PreloadClips(world(), service, names);
    }

    void FramesUntilLoaded(const std::function<bool()>& done) {
        Testing::FramesUntilLoaded(world(), done);
    }

    static Engine::AudioSource& Source(const Vortil::SoundManager::Channel& channel) {
        return *channel.source();
    }
    static float Db(const Vortil::SoundManager::Channel& channel) {
        return Vortil::SoundManager::ToDecibel(Source(channel).volume());
    }

    std::shared_ptr<RecordingAudioBackend> backend;
};

}  // namespace Testing
