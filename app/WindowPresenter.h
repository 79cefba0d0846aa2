// The presenter of windowed and offscreen runs: the process's window (or SDL's offscreen
// surface) with the renderer drawing each frame into it, scaled to fit, and screenshots
// of the frame at the screen's size in pixels.
#pragma once

#include <memory>

#include "app/CommandLine.h"
#include "app/Presenter.h"

namespace App {

// Opens nothing until Attach. Failing to open the window or its GL context throws there.
std::unique_ptr<Presenter> MakeWindowPresenter(const Options& options);

}  // namespace App
