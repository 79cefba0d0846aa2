#include "services/ResolutionSettings.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Exception.h"

namespace Vortil::HyperCasual {

ResolutionSettings::Plan ResolutionSettings::MakePlan(int physicalWidth, int physicalHeight,
                                                      float physicalDpi, float dpi) const {
    Plan plan;
    const float w = static_cast<float>(physicalWidth);
    const float h = static_cast<float>(physicalHeight);
    const float diag = std::sqrt(w * w + h * h);

    // The diagonal in inches times the target density, over the diagonal in pixels.
    float scale = (diag / physicalDpi) * dpi / diag;
    float sw = scale * w;
    float sh = scale * h;

    // Keep the shorter side readable: raise the scale until it reaches minVmin.
    const float vmin = static_cast<float>(minVmin);
    if (sw < sh) {
        if (sw < vmin) {
            scale = vmin / w;
            sw = vmin;
            sh = scale * h;
        }
    } else if (sh < vmin) {
        scale = vmin / h;
        sh = vmin;
        sw = scale * w;
    }

    // Never render above the physical resolution; the preset is chosen for the size
    // asked for, before this cap.
    plan.renderScale = std::min(scale, 1.0f);
    plan.width = sw;
    plan.height = sh;
    plan.longSide = std::max(sw, sh);

    int above = -1;    // smallest resolution strictly above the long side
    int largest = -1;  // largest resolution, for when none is above
    for (int i = 0; i < static_cast<int>(urpAssets.size()); ++i) {
        const auto& preset = urpAssets[static_cast<std::size_t>(i)];
        if (!preset) continue;
        const int resolution = preset->mainLightShadowmapResolution();
        if (static_cast<float>(resolution) > plan.longSide &&
            (above < 0 ||
             resolution <
                 urpAssets[static_cast<std::size_t>(above)]->mainLightShadowmapResolution()))
            above = i;
        if (largest < 0 ||
            resolution >
                urpAssets[static_cast<std::size_t>(largest)]->mainLightShadowmapResolution())
            largest = i;
    }
    if (largest < 0) throw Engine::Exception(fmt::format("解像度がありえない: {}", plan.longSide));
    plan.preset = above >= 0 ? above : largest;
    plan.loggedIndex = above;
    return plan;
}

ResolutionSettings::Step ResolutionSettings::NextStep(double avgFrameTime, float screenDpi,
                                                      float urpDpi, int msaa) {
    const double fps = 1000.0 / avgFrameTime;
    Step step{urpDpi, msaa};
    if (fps > 55) {
        // Density first, up to the screen's own; then anti-aliasing.
        if (screenDpi > urpDpi)
            step.dpi = urpDpi * 1.1f;
        else if (msaa == 1 || msaa == 2)
            step.msaa = msaa * 2;
    } else {
        // Anti-aliasing goes first; density only without it, and only when slow.
        if (msaa == 4 || msaa == 2)
            step.msaa = msaa / 2;
        else if (fps < 24)
            step.dpi = urpDpi * 0.9f;
    }
    return step;
}

}  // namespace Vortil::HyperCasual
