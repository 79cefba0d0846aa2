// The windowed (or offscreen) run's picture and events: a WorldSystem that owns the
// renderer on the process's window. The app adds it when the run is not headless:
//
//   world.AddSystem(std::make_unique<Engine::Presenter>(world, options));
//
// Each frame, in the render phase, it draws the world at the display resolution and
// shows it in the window, letterboxed to the screen's shape (offscreen there is no window
// to show it in: the frame is finished in the display image); at the end of the frame it
// reads the window's events (so the next frame's input poll sees them; see Window.h).
// While the window is minimised it waits for events a little each frame instead of
// spinning. Screenshots are taken from the frame last drawn, scaled to the phone's size.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/FrameRenderer.h"
#include "engine/scene/WorldSystem.h"
#include "engine/window/Window.h"

namespace Engine {

class World;

class Presenter : public WorldSystem {
public:
    static constexpr SystemPlace place = SystemPlace::Presenter;

    struct Options {
        Window::Options window;
        // The size screenshots are written at; 0 takes the window options' size (the
        // phone's screen), whatever the display resolution or the window's size.
        int screenshotWidth = 0;
        int screenshotHeight = 0;
        // Where the renderer keeps its linked programs between runs; empty: nowhere.
        std::filesystem::path programCache;
    };

    // Opens the window (Window::Open; throws Engine::Exception when there is no GL).
    Presenter(World& world, Options options);
    ~Presenter() override;

    // Writes the frame last drawn to `path` as a PNG at the screenshot size; false (with
    // the reason logged) when there is no frame yet or the file cannot be written.
    bool SaveScreenshot(const std::string& path);

    FrameRenderer& renderer() { return *renderer_; }
    Window& window() { return window_; }
    const FrameStats& stats() const { return renderer_->stats(); }

    void Render() override;
    void EndFrame(float unscaledDeltaTime) override;

private:
    World& world_;
    Options options_;
    Window& window_;
    std::unique_ptr<FrameRenderer> renderer_;
    bool drawn_ = false;
};

}  // namespace Engine
