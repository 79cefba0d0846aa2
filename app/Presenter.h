// What a windowed (or offscreen) run shows the player: the hook through which the app
// hands each finished frame to a window and its renderer. Headless runs have none.
#pragma once

#include <filesystem>

namespace Engine {
class World;
}

namespace App {

class Presenter {
public:
    virtual ~Presenter() = default;

    // Once, after the world is made and before the game scene is loaded: open the window
    // and join the world's frame loop (drawing each frame, reading the window's events).
    virtual void Attach(Engine::World& world) = 0;
    // Writes the frame last shown as a PNG; false (with the reason logged) when it cannot.
    virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
};

}  // namespace App
