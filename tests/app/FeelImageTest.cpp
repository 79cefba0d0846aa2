// What a player sees, measured on frames the game's renderer drew offscreen at a phone's
// 1080 × 2340: the tutorial hand moves before the first press, an enemy's health reads
// against the floor, a dead enemy's body shows none of the living colours, and losing
// focus pauses the game under a "Paused" overlay. With INKBLADE_TEST_PICTURES naming a
// folder, the pictures are kept there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "AppTestSupport.h"
#include "app/GameHost.h"
#include "app/WindowPresenter.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Screen.h"
#include "engine/gfx/PixelImage.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/window/Window.h"
#include "game/Enemy.h"
#include "game/EnemyView.h"
#include "game/GameParameter.h"
#include "game/PauseOverlay.h"
#include "game/TutorialHand.h"
#include "sound/SoundManager.h"

namespace {

using Engine::Vector3;

// Screen points (pixels, origin top left as in the picture) noted in a frame.
struct Shot {
    std::filesystem::path file;
    std::map<std::string, Engine::Vector2> points;
};

// Each frame, asks `when` whether to keep a picture; when it says so, the presenter saves
// the frame just shown, and `note` adds the screen points that the test reads there.
class Probe : public Engine::Component {
public:
    std::function<bool(Engine::World&)> when;
    std::function<void(Engine::World&, Shot&)> note;
    App::Presenter* presenter = nullptr;
    std::filesystem::path folder;
    std::shared_ptr<std::vector<Shot>> shots;

    void LateUpdate() override {
        if (!when(gameObject().world())) return;
        Shot shot;
        shot.file = folder / ("frame" + std::to_string(shots->size()) + ".png");
        note(gameObject().world(), shot);
        shots->push_back(shot);
        // Saved in the next frame's updates: then the frame noted here has been shown.
        pending = true;
    }
    void Update() override {
        if (!pending) return;
        pending = false;
        presenter->SaveScreenshot(shots->back().file);
    }

private:
    bool pending = false;
};

// Where a world point shows, in picture pixels (top row first): the scene is drawn at
// the tuned display resolution and the picture scaled to the phone's 1080 × 2340.
Engine::Vector2 OnScreen(const Vector3& world) {
    const Vector3 s = Engine::Camera::main()->WorldToScreenPoint(world);
    const float kx = 1080.0f / static_cast<float>(Engine::Screen::width());
    const float ky = 2340.0f / static_cast<float>(Engine::Screen::height());
    return {s.x * kx, 2340.0f - s.y * ky};
}

struct Pictures {
    std::vector<Shot> shots;
    std::vector<Engine::PixelImage> images;
};

// Plays offscreen on the virtual clock, keeping the pictures the probe asks for.
Pictures Play(const AppTesting::TempFolder& folder, bool autoplay, long long frames,
              std::function<bool(Engine::World&)> when,
              std::function<void(Engine::World&, Shot&)> note) {
    App::Options options;
    options.offscreen = true;
    options.autoplay = autoplay;
    options.clock = App::ClockMode::Virtual;
    options.frames = frames;
    options.dataDir = (folder / "data").string();
    auto presenter = App::MakeWindowPresenter(options);
    App::Presenter* shown = presenter.get();
    App::GameHost host(options, std::move(presenter));
    auto shots = std::make_shared<std::vector<Shot>>();
    host.SetWorldReady([&](Engine::World& world) {
        auto& probe = world.CreateGameObject("Probe").AddComponent<Probe>();
        probe.when = when;
        probe.note = note;
        probe.presenter = shown;
        probe.folder = folder.path();
        probe.shots = shots;
    });
    EXPECT_EQ(host.Run(), 0) << host.failure();
    Pictures run;
    const char* keep = std::getenv("INKBLADE_TEST_PICTURES");
    for (const Shot& s : *shots) {
        if (!std::filesystem::exists(s.file)) continue;  // the run ended before it was shown
        if (keep) {
            const std::string name =
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
            std::filesystem::create_directories(keep);
            std::filesystem::copy_file(
                s.file, std::filesystem::path(keep) / (name + "-" + s.file.filename().string()),
                std::filesystem::copy_options::overwrite_existing);
        }
        std::ifstream in(s.file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        run.images.push_back(Engine::DecodeImage(bytes.data(), bytes.size(), s.file.string()));
        run.shots.push_back(s);
    }
    return run;
}

// Relative luminance of an sRGB pixel, and the contrast ratio of two of them (1 … 21).
double Luminance(Engine::Color32 c) {
    const auto lin = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(Engine::Color32 a, Engine::Color32 b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Engine::Color32 At(const Engine::PixelImage& image, Engine::Vector2 p) {
    return image.Pixel(std::clamp(static_cast<int>(p.x), 0, image.width - 1),
                       std::clamp(static_cast<int>(p.y), 0, image.height - 1));
}

Enemy* FirstEnemy(Engine::World& world) {
    return world.FindObjectOfType<Enemy>();
}

// The tutorial, left alone (nobody presses): two pictures 25 frames apart.
bool Frames50And75(Engine::World& world) {
    return world.frameCount() == 50 || world.frameCount() == 75;
}

void NoteHandAndHealth(Engine::World& world, Shot& shot) {
    if (auto* hand = world.FindObjectOfType<Game::TutorialHand>())
        shot.points["hand"] = OnScreen(hand->transform().position());
    Enemy* enemy = FirstEnemy(world);
    if (!enemy) return;
    const auto* view = enemy->GetComponent<EnemyView>();
    Engine::Transform& canvas = *view->canvasTransform;
    // The plate beside the bar, away from the digits; the middle of the number; the floor
    // (ground) two units beside the enemy.
    shot.points["plate"] = OnScreen(canvas.TransformPoint({-97, 0, 0}));
    shot.points["numberTop"] = OnScreen(canvas.TransformPoint({-60, 61, 0}));
    shot.points["numberBottom"] = OnScreen(canvas.TransformPoint({60, -29, 0}));
    shot.points["floor"] = OnScreen(enemy->transform().position() + Vector3(2.5f, 0.02f, 0));
}

// Pixels that look like the tutorial hand's skin (redder than the floor, the hero's head
// and the enemy, less red than the health bar), and their centre.
struct Blob {
    int count = 0;
    double x = 0, y = 0;
};
Blob HandPixels(const Engine::PixelImage& image) {
    Blob b;
    for (int y = 0; y < image.height; y += 2)
        for (int x = 0; x < image.width; x += 2) {
            const Engine::Color32 c = image.Pixel(x, y);
            const int rg = c.r - c.g, gb = c.g - c.b;
            if (c.r > 110 && rg > 40 && rg < 120 && gb > 20) b.count++, b.x += x, b.y += y;
        }
    if (b.count) b.x /= b.count, b.y /= b.count;
    return b;
}

class FeelImage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    Engine::LogCapture quiet;
};

TEST_F(FeelImage, TheTutorialHandMovesAndTheHealthDisplayReadsAgainstTheFloor) {
    AppTesting::TempFolder folder;
    const Pictures run = Play(folder, false, 77, Frames50And75, NoteHandAndHealth);
    ASSERT_EQ(run.images.size(), 2u);

    // The hand is in two different places in the two pictures, both before any press.
    const Blob a = HandPixels(run.images[0]), b = HandPixels(run.images[1]);
    ASSERT_GT(a.count, 50) << "no hand in the first picture";
    ASSERT_GT(b.count, 50) << "no hand in the second picture";
    EXPECT_GT(std::hypot(a.x - b.x, a.y - b.y), 60.0)
        << "hand at (" << a.x << ", " << a.y << ") and (" << b.x << ", " << b.y << ")";

    // The health display: its plate stands out from the floor, and the digits from the
    // plate, each by at least 4.5 : 1; the digits are tall enough to read at a glance.
    const Engine::PixelImage& image = run.images[1];
    const Shot& shot = run.shots[1];
    const Engine::Color32 plate = At(image, shot.points.at("plate"));
    const Engine::Color32 floor = At(image, shot.points.at("floor"));
    const double plateOnFloor = Contrast(plate, floor);
    std::printf("health plate (%d, %d, %d) on floor (%d, %d, %d): contrast %.2f : 1\n", plate.r,
                plate.g, plate.b, floor.r, floor.g, floor.b, plateOnFloor);
    EXPECT_GE(plateOnFloor, 4.5);

    const Engine::Vector2 top = shot.points.at("numberTop"),
                          bottom = shot.points.at("numberBottom");
    Engine::Color32 brightest = plate;
    int firstRow = -1, lastRow = -1;
    for (int y = static_cast<int>(top.y); y <= static_cast<int>(bottom.y); ++y)
        for (int x = static_cast<int>(top.x); x <= static_cast<int>(bottom.x); ++x) {
            const Engine::Color32 c = image.Pixel(x, y);
            if (Luminance(c) > Luminance(brightest)) brightest = c;
            if (Contrast(c, plate) >= 4.5) {
                if (firstRow < 0) firstRow = y;
                lastRow = y;
            }
        }
    const double digitsOnPlate = Contrast(brightest, plate);
    std::printf("health digits: contrast %.2f : 1 on the plate, %d px tall\n", digitsOnPlate,
                lastRow - firstRow + 1);
    EXPECT_GE(digitsOnPlate, 4.5);
    EXPECT_GE(lastRow - firstRow + 1, 40) << "digits too small to read";
}

TEST_F(FeelImage, ADeadEnemyShowsNoneOfTheLivingColours) {
    AppTesting::TempFolder folder;
    // The built-in player kills the tutorial's enemy; a picture 40 frames after its death,
    // once it has fallen.
    auto deadAt = std::make_shared<long long>(-1);
    auto body = std::make_shared<Engine::Ref<Engine::Transform>>();
    const auto when = [deadAt, body](Engine::World& world) {
        if (!*body) {
            if (Enemy* e = FirstEnemy(world)) *body = &e->meshRenderer->transform();
            return false;
        }
        if (*deadAt < 0 && !FirstEnemy(world)) *deadAt = world.frameCount();
        // The frame after the kill (the flash) and, once fallen, 40 frames later.
        return *deadAt >= 0 &&
               (world.frameCount() == *deadAt + 1 || world.frameCount() == *deadAt + 40);
    };
    const auto note = [body](Engine::World&, Shot& shot) {
        if (*body) shot.points["body"] = OnScreen((*body)->position());
    };
    const Pictures run = Play(folder, true, 400, when, note);
    ASSERT_EQ(run.images.size(), 2u) << "the enemy did not die";

    const Engine::Vector2 at = run.shots[1].points.at("body");
    Engine::Resources::SetRoot(App::GameHost::DefaultResourceRoot());
    const auto params = Engine::Resources::Load<GameParameter>("Data/GameParameter");
    ASSERT_NE(params, nullptr);
    // The body's pixels around its centre, against each living colour's hue (the colour
    // of health 1 and up): a dead body is grey, the living are colours.
    const auto chroma = [](double r, double g, double b) {
        const double sum = std::max(r + g + b, 1e-6);
        return std::array<double, 3>{r / sum, g / sum, b / sum};
    };
    for (int dy = -6; dy <= 6; dy += 6)
        for (int dx = -6; dx <= 6; dx += 6) {
            const Engine::Color32 c = At(run.images[1], {at.x + dx, at.y + dy});
            const int high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
            EXPECT_LT(high - low, 0.2 * std::max(high, 1))
                << "dead pixel (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b)
                << ") is not grey";
            const auto dead = chroma(c.r, c.g, c.b);
            for (std::size_t health = 1; health < params->EnemyColors.size(); ++health) {
                const Engine::Color live = params->EnemyColors[health];
                const auto l = chroma(live.r, live.g, live.b);
                const double distance = std::hypot(dead[0] - l[0], dead[1] - l[1], dead[2] - l[2]);
                EXPECT_GT(distance, 0.08)
                    << "dead pixel (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b)
                    << ") reads as the colour of health " << health;
            }
        }
}

void PushWindowEvent(Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(Engine::Window::Current()->native());
    event.window.event = kind;
    SDL_PushEvent(&event);
}

TEST_F(FeelImage, LosingFocusStopsGameTimeAndSoundUnderAPausedOverlayUntilFocusComesBack) {
    AppTesting::TempFolder folder;
    // The tutorial is still slowing down to its first stroke when the window loses focus
    // (frame 8); focus comes back at frame 70.
    struct Seen {
        float scaleBefore = -1, scaleAfter = -1;
        float timeAt12 = -1, timeAt60 = -1;
        bool overlayAt12 = false, overlayAfter = true, soundHeldAt12 = false, soundHeldAfter = true;
    };
    auto seen = std::make_shared<Seen>();
    const auto when = [seen](Engine::World& world) {
        const long long f = world.frameCount();
        auto* pause = world.FindObjectOfType<Game::UI::PauseOverlay>();
        auto* sound = Vortil::SoundManager::Instance();
        const bool shown = pause && pause->overlay && pause->overlay->activeInHierarchy();
        const bool held = sound && sound->Paused();
        if (f == 8) {
            seen->scaleBefore = Engine::Time::timeScale();
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        }
        if (f == 12)
            seen->timeAt12 = Engine::Time::time(), seen->overlayAt12 = shown,
            seen->soundHeldAt12 = held;
        if (f == 60) seen->timeAt60 = Engine::Time::time();
        if (f == 70) PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        if (f == 71) {  // one frame of the slow-down since the focus came back
            seen->scaleAfter = Engine::Time::timeScale();
            seen->overlayAfter = shown, seen->soundHeldAfter = held;
        }
        return f == 40;
    };
    const Pictures run = Play(folder, false, 74, when, [](Engine::World&, Shot&) {});
    ASSERT_EQ(run.images.size(), 1u);

    ASSERT_GT(seen->scaleBefore, 0.0f) << "the game stood still before the focus went";
    EXPECT_TRUE(seen->overlayAt12) << "no overlay while in the background";
    EXPECT_TRUE(seen->soundHeldAt12) << "the sound went on in the background";
    EXPECT_EQ(seen->timeAt60, seen->timeAt12) << "game time ran in the background";
    EXPECT_FALSE(seen->overlayAfter);
    EXPECT_FALSE(seen->soundHeldAfter);
    EXPECT_NEAR(seen->scaleAfter, seen->scaleBefore, 0.08f) << "the slow-down went on meanwhile";

    // The overlay darkens the whole picture: its lower middle, floor there, reads dark.
    const Engine::PixelImage& image = run.images[0];
    const Engine::Color32 middle = image.Pixel(image.width / 2, image.height * 3 / 4);
    EXPECT_LT(Luminance(middle), 0.12)
        << "(" << int(middle.r) << ", " << int(middle.g) << ", " << int(middle.b) << ")";
}

}  // namespace
