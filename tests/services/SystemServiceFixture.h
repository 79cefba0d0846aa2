// A system service on the frame loop: a recording analytics client, a phone-sized
// screen (1080 x 2340 pixels at 420 dpi), three quality presets (shadow maps 1024, 2048,
// 4096), the shipped ad service beside it, and a wall clock the test moves by hand.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "clients/ClientRegistry.h"
#include "clients/RecordingAnalyticsClient.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Screen.h"
#include "engine/render/QualitySettings.h"
#include "services/AdService.h"
#include "services/SystemService.h"
#include "support/WorldFixture.h"

namespace Testing {

class SystemServiceFixture : public WorldFixture {
protected:
    using SystemService = Vortil::HyperCasual::SystemService;
    using AdService = Vortil::HyperCasual::AdService;
    using WallClock = SystemService::WallClock;

    SystemServiceFixture() : clients_({&analytics}) {
        Engine::Screen::SetSize(1080, 2340);
        Engine::Screen::SetDpi(420);
        for (int resolution : {1024, 2048, 4096})
            presets.push_back(std::make_shared<Engine::RenderPreset>(
                "shadow" + std::to_string(resolution), resolution));
    }

    // The service (and, unless told otherwise, the ad service) on a new object.
    SystemService& MakeService(bool withAdService = true) {
        Engine::GameObject& go = Create("SystemService");
        service = &go.AddComponent<SystemService>();
        if (withAdService) {
            ads = &go.AddComponent<AdService>();
            service->adService = ads;
        }
        service->resolutionSettings.urpAssets = presets;
        service->SetWallClock([this] { return wallNow; });
        return *service;
    }

    // Steps frames of `seconds` each, moving the wall clock along with them.
    void Play(int frames, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) {
            wallNow += std::chrono::duration_cast<WallClock::duration>(
                std::chrono::duration<double>(seconds));
            world().Step();
        }
    }

    // Frames until the analytics client's check has completed and the queue is sent.
    void UntilAnalyticsReady() {
        FramesUntil([this] { return service->Firebase() && service->Firebase()->AnalyticsReady(); },
                    10);
    }

    // A started service whose analytics side is ready, so events go out at once.
    SystemService& Started() {
        SystemService& s = MakeService();
        s.ManualStart();
        UntilAnalyticsReady();
        analytics.Clear();
        return s;
    }

    static void Store(const std::string& json) {
        Engine::PlayerPrefs::SetString(SystemService::SaveDataKey, json);
    }
    static std::string Stored() {
        return Engine::PlayerPrefs::GetString(SystemService::SaveDataKey);
    }

    // The recorded events of that name, in order.
    std::vector<Clients::RecordingAnalyticsClient::Call> Events(const std::string& name) const {
        std::vector<Clients::RecordingAnalyticsClient::Call> found;
        for (const auto& call : analytics.Calls())
            if (call.kind == Clients::RecordingAnalyticsClient::Call::Kind::Event &&
                call.name == name)
                found.push_back(call);
        return found;
    }
    static double FloatParameter(const Clients::RecordingAnalyticsClient::Call& call,
                                 const std::string& name) {
        for (const auto& p : call.parameters)
            if (p.name == name) return std::get<double>(p.value);
        ADD_FAILURE() << "no parameter " << name;
        return 0;
    }

    Clients::RecordingAnalyticsClient analytics;
    std::vector<std::shared_ptr<Engine::RenderPreset>> presets;
    // 2024-05-01T12:34:56Z.
    WallClock::time_point wallNow = WallClock::from_time_t(1714566896);
    SystemService* service = nullptr;
    AdService* ads = nullptr;

private:
    Clients::ClientRegistry::Scope clients_;
};

}  // namespace Testing
