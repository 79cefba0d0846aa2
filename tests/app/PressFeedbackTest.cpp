// Presses the game answers without a stroke: one on the ground away from the hero shows
// the hint to start on the hero (and no stroke begins), one on a UI control taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/GameHost.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/Line.h"
#include "game/Player.h"
#include "game/StartHint.h"

namespace {

// The virtual backend, naming each clip it starts.
class NamingBackend : public Engine::VirtualAudioBackend {
public:
    void SetClip(Voice voice, std::shared_ptr<const Engine::AudioClip> clip) override {
        if (clip) names[voice] = clip->Name();
        VirtualAudioBackend::SetClip(voice, std::move(clip));
    }
    void Play(Voice voice) override {
        started.push_back(names[voice]);
        VirtualAudioBackend::Play(voice);
    }
    std::map<Voice, std::string> names;
    std::vector<std::string> started;
};

struct Seen {
    bool hintShown = false, strokeBegan = false;
    std::size_t playsBeforeGear = 0, playsAfterGear = 0;
    std::vector<std::string> afterGear;
};

// Once the hero waits for its first stroke: a press and release on the ground three units
// beside the hero; later a press on the settings gear (top right).
class Presser : public Engine::Component {
public:
    std::shared_ptr<Seen> seen;
    std::shared_ptr<NamingBackend> backend;

    void Update() override {
        Engine::World& world = gameObject().world();
        Player* player = world.FindObjectOfType<Player>();
        if (!player || !player->ring) return;
        if (step == 0 && player->ring->activeInHierarchy()) {
            world.FindObjectOfType<Line>()
                ->StartDrawStream()
                .Subscribe([s = seen] { s->strokeBegan = true; })
                .AddTo(*this);
            const Engine::Vector3 p = Engine::Camera::main()->WorldToScreenPoint(
                player->transform().position() + Engine::Vector3(3, 0, 0));
            Engine::Input::InjectPress({p.x, p.y});
            step = 1, at = world.frameCount();
        } else if (step == 1 && world.frameCount() == at + 2) {
            Engine::Input::InjectRelease(Engine::Vector2(Engine::Input::mousePosition()));
            if (auto* hint = player->GetComponent<Game::StartHint>())
                seen->hintShown = hint->Showing() && hint->hint && hint->hint->activeInHierarchy();
            step = 2, at = world.frameCount();
        } else if (step == 2 && world.frameCount() == at + 10) {
            seen->playsBeforeGear = backend->started.size();
            // The gear sits 85 reference pixels in from the right and 215 down from the top.
            const float k = static_cast<float>(Engine::Screen::width()) / 1080.0f;
            Engine::Input::InjectPress(
                {Engine::Screen::width() - 85 * k, Engine::Screen::height() - 215 * k});
            step = 3, at = world.frameCount();
        } else if (step == 3 && world.frameCount() == at + 3) {
            Engine::Input::InjectRelease(Engine::Vector2(Engine::Input::mousePosition()));
            step = 4;
        } else if (step == 4 && world.frameCount() == at + 40) {  // the clip has loaded
            seen->afterGear.assign(
                backend->started.begin() + static_cast<long>(seen->playsBeforeGear),
                backend->started.end());
            step = 5;
        }
    }

private:
    int step = 0;
    long long at = 0;
};

TEST(PressFeedback, APressOffTheHeroShowsTheHintAndAPressOnAControlTaps) {
    Engine::LogCapture quiet;
    AppTesting::TempFolder folder;
    App::Options options = AppTesting::HeadlessAutoplay(folder / "data", 1);
    options.autoplay = false;
    options.frames = 200;
    App::GameHost host(options);
    auto seen = std::make_shared<Seen>();
    auto backend = std::make_shared<NamingBackend>();
    host.SetWorldReady([&](Engine::World& world) {
        world.System<Engine::AudioSystem>().UseBackend(backend);
        auto& presser = world.CreateGameObject("Presser").AddComponent<Presser>();
        presser.seen = seen;
        presser.backend = backend;
    });
    ASSERT_EQ(host.Run(), 0) << host.failure();

    EXPECT_TRUE(seen->hintShown) << "no hint for a press beside the hero";
    EXPECT_FALSE(seen->strokeBegan) << "a press beside the hero began a stroke";
    EXPECT_NE(std::find(seen->afterGear.begin(), seen->afterGear.end(), "tap"),
              seen->afterGear.end())
        << "no tap for the gear: " << ::testing::PrintToString(seen->afterGear);
}

}  // namespace
