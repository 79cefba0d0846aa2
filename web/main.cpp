// The game in a browser page: the page's address gives the command line's options
// (?autoplay&levels=3&seed=5), the canvas and the device's pixel ratio give the screen,
// and the browser's animation frames drive the host one frame at a time — a page must
// never block. When the run ends the page gets the run's report (the same JSON as
// --report) and the exit code; a hidden page steps nothing until it is shown again.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameHost.h"
#include "app/WindowPresenter.h"
#include "engine/core/Application.h"
#include "engine/core/BrowserPlatformBridge.h"
#include "engine/core/Debug.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/Enemy.h"
#include "game/Level.h"
#include "game/Player.h"

namespace {

// The data folder, kept in the browser's storage by the page (see pre.js).
constexpr const char* kDataFolder = "/data";
constexpr const char* kResourceFolder = "/resources";

std::unique_ptr<App::GameHost> host;
std::unique_ptr<Engine::BrowserPlatformBridge> bridge;

void BrowserVibrate(const std::vector<std::int64_t>& pattern) {
    std::string list;
    for (const std::int64_t ms : pattern) list += (list.empty() ? "" : ",") + std::to_string(ms);
    EM_ASM({ Module.inkblade.vibrate(UTF8ToString($0)); }, list.c_str());
}

// The options the page's address asks for, as command-line words ("--levels", "3", …).
std::vector<std::string> PageArguments() {
    char* words = reinterpret_cast<char*>(
        EM_ASM_INT({ return allocateUTF8(Module.inkblade.arguments().join("\n")); }));
    std::vector<std::string> args;
    std::string all = words ? words : "";
    std::free(words);
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = all.find('\n', start);
        args.push_back(
            all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return args;
}

void Finish() {
    const int code = host->Finish();
    const std::string report = host->report().ToJson().dump();
    emscripten_cancel_main_loop();
    EM_ASM({ Module.inkblade.finished($0, UTF8ToString($1), UTF8ToString($2)); }, code,
           report.c_str(), host->failure().c_str());
}

void OneFrame() {
    if (!host->Frame()) {
        Finish();
        return;
    }
    if (Engine::Time::frameCount() == 1) EM_ASM({ Module.inkblade.firstFrame(); });
}

std::string ScreenPoint(const Engine::Camera& camera, const Engine::Vector3& world) {
    const Engine::Vector3 p = camera.WorldToScreenPoint(world);
    return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "]";
}

}  // namespace

extern "C" {

// Called by the page when it is hidden or shown again.
EMSCRIPTEN_KEEPALIVE void inkblade_set_hidden(int hidden) {
    if (host) host->SetHidden(hidden != 0);
}

// Game seconds so far (the page's tests read it).
EMSCRIPTEN_KEEPALIVE double inkblade_game_time() {
    return Engine::Time::timeAsDouble();
}

EMSCRIPTEN_KEEPALIVE double inkblade_frame_count() {
    return static_cast<double>(Engine::Time::frameCount());
}

// The stored level index (the progress a reload must keep).
EMSCRIPTEN_KEEPALIVE int inkblade_level_index() {
    return Engine::PlayerPrefs::IsOpen() ? Engine::PlayerPrefs::GetInt("levelIndex", 0) : -1;
}

// Where the hero and the enemies are on the screen, in screen pixels from the bottom-left,
// as JSON: {"screen": [w, h], "waiting": whether the hero waits for a stroke, "hero": [x, y],
// "enemies": [[x, y], …]} (the page's tests draw strokes with it); {} while no level is loaded.
EMSCRIPTEN_KEEPALIVE const char* inkblade_scene_points() {
    static std::string json;
    json = "{}";
    Engine::World* world = Engine::World::CurrentOrNull();
    const Engine::Camera* camera = Engine::Camera::main();
    ::Level* level = world ? world->FindObjectOfType<::Level>() : nullptr;
    ::Player* player = level ? level->player.Get() : nullptr;
    if (!camera || !player) return json.c_str();
    const bool waiting = !player->IsDead() && player->ring && player->ring->activeInHierarchy();
    json = "{\"screen\":[" + std::to_string(Engine::Screen::width()) + "," +
           std::to_string(Engine::Screen::height()) +
           "],\"waiting\":" + (waiting ? "true" : "false") +
           ",\"hero\":" + ScreenPoint(*camera, player->transform().position()) + ",\"enemies\":[";
    bool first = true;
    for (const ::Enemy* enemy : world->FindObjectsOfType<::Enemy>()) {
        json += (first ? "" : ",") + ScreenPoint(*camera, enemy->transform().position());
        first = false;
    }
    json += "]}";
    return json.c_str();
}

}  // extern "C"

int main() {
    App::ParseResult parsed = App::ParseCommandLine(PageArguments());
    if (!parsed.error.empty()) {
        EM_ASM(
            {
                Module.inkblade.fail("The address asks for something this game cannot do: " +
                                     UTF8ToString($0));
            },
            parsed.error.c_str());
        return 2;
    }
    App::Options options = parsed.options;
    options.dataDir = kDataFolder;
    options.resourceDir = kResourceFolder;
    // The screen is the canvas in device pixels; its density as a phone counts it.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    options.screenWidth = std::max(16, static_cast<int>(std::lround(cssWidth * ratio)));
    options.screenHeight = std::max(16, static_cast<int>(std::lround(cssHeight * ratio)));
    options.screenDpi =
        static_cast<float>(EM_ASM_DOUBLE({ return Module.inkblade.cssPixelsPerInch(); }) * ratio);

    bridge = std::make_unique<Engine::BrowserPlatformBridge>(
        BrowserVibrate, EM_ASM_INT({ return Module.inkblade.canVibrate() ? 1 : 0; }) != 0);
    Engine::PlatformBridge::Install(bridge.get());
    // Every preference save reaches the browser's storage: a killed tab keeps the progress.
    Engine::Application::SetFlushHook([] { EM_ASM({ Module.inkblade.flush(); }); });
    host = std::make_unique<App::GameHost>(options, App::MakeWindowPresenter(options));
    if (!host->Start()) {
        Finish();
        return 0;
    }
    EM_ASM({ Module.inkblade.started(); });
    // 0: the browser's animation frames set the pace.
    emscripten_set_main_loop(OneFrame, 0, false);
    return 0;
}
