#include "app/WindowPresenter.h"

#include "engine/core/Application.h"
#include "engine/gfx/Presenter.h"
#include "engine/scene/World.h"

namespace App {

namespace {

// The engine's presenter does the work as one of the world's systems: it draws in the
// render phase and reads the window's events at the end of each frame.
class WindowPresenter final : public Presenter {
public:
    explicit WindowPresenter(const Options& options) : options_(options) {}

    void Attach(Engine::World& world) override {
        Engine::Presenter::Options o;
        o.window.width = options_.screenWidth;
        o.window.height = options_.screenHeight;
        o.window.offscreen = options_.offscreen;
        // Linked programs live in the data folder, so a later start links none from source.
        o.programCache =
            std::filesystem::path(Engine::Application::persistentDataPath()) / "programs";
        // A virtual clock already paces the frames; waiting for the display would only slow it.
        o.window.vsync = options_.clock == ClockMode::Real;
        auto presenter = std::make_unique<Engine::Presenter>(world, o);
        presenter_ = presenter.get();
        world.AddSystem(std::move(presenter));
    }

    bool SaveScreenshot(const std::filesystem::path& file) override {
        return presenter_ && presenter_->SaveScreenshot(file.string());
    }

private:
    Options options_;
    Engine::Presenter* presenter_ = nullptr;  // owned by the world, which outlives its use here
};

}  // namespace

std::unique_ptr<Presenter> MakeWindowPresenter(const Options& options) {
    return std::make_unique<WindowPresenter>(options);
}

}  // namespace App
