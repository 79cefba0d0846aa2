#include "engine/gfx/Presenter.h"

#include "engine/core/Debug.h"
#include "engine/core/Screen.h"
#include "engine/core/StartupTimings.h"
#include "engine/gfx/Gl.h"
#include "engine/scene/World.h"

namespace Engine {

Presenter::Presenter(World& world, Options options)
    : world_(world),
      options_(std::move(options)),
      window_(Window::Open(options_.window)),
      renderer_((StartupTimings::Mark("window and context"),
                 std::make_unique<FrameRenderer>(options_.programCache))) {
    StartupTimings::Mark("shaders");
    if (options_.screenshotWidth <= 0 || options_.screenshotHeight <= 0) {
        options_.screenshotWidth = options_.window.width;
        options_.screenshotHeight = options_.window.height;
    }
}

Presenter::~Presenter() = default;

bool Presenter::SaveScreenshot(const std::string& path) {
    if (!drawn_) {
        Debug::LogError("screenshot " + path + ": no frame drawn yet");
        return false;
    }
    return WritePng(path,
                    renderer_->ReadScaled(options_.screenshotWidth, options_.screenshotHeight));
}

void Presenter::Render() {
    renderer_->Render(world_);
    drawn_ = true;
    if (options_.window.offscreen) {
        // No window to show it in: the frame is finished where screenshots read it, so
        // the swap still ends a whole frame (the offscreen surface's swap shows nothing).
        glFinish();
    } else {
        const Rect present = window_.PresentRect(Screen::width(), Screen::height());
        renderer_->Present(0, window_.drawableWidth(), window_.drawableHeight(), present);
    }
    window_.Swap();
}

void Presenter::EndFrame(float) {
    // A minimised game sleeps on its events rather than drawing frames nobody sees.
    window_.PumpEvents(world_, window_.minimized() ? 100 : 0);
}

}  // namespace Engine
