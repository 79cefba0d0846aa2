#include "engine/gfx/Presenter.h"

#include "engine/core/Debug.h"
#include "engine/core/Screen.h"
#include "engine/scene/World.h"

namespace Engine {

Presenter::Presenter(World& world, Options options)
    : world_(world),
      options_(std::move(options)),
      window_(Window::Open(options_.window)),
      renderer_(std::make_unique<FrameRenderer>()) {
    if (options_.screenshotWidth <= 0 || options_.screenshotHeight <= 0) {
        options_.screenshotWidth = options_.window.width;
        options_.screenshotHeight = options_.window.height;
    }
}

Presenter::~Presenter() = default;

void Presenter::RequestScreenshot(std::string path) { screenshots_.push_back(std::move(path)); }

void Presenter::Render() {
    renderer_->Render(world_);
    if (!screenshots_.empty()) {
        const PixelImage image = renderer_->ReadScaled(options_.screenshotWidth, options_.screenshotHeight);
        for (const std::string& path : screenshots_)
            if (WritePng(path, image)) {
                ++written_;
                Debug::Log("screenshot " + path);
            }
        screenshots_.clear();
    }
    const Rect present = window_.PresentRect(Screen::width(), Screen::height());
    renderer_->Present(0, window_.drawableWidth(), window_.drawableHeight(), present);
    window_.Swap();
}

void Presenter::EndFrame(float) {
    // A minimised game sleeps on its events rather than drawing frames nobody sees.
    window_.PumpEvents(world_, window_.minimized() ? 100 : 0);
}

}  // namespace Engine
