// Resolution and quality scaling: the rendering-quality presets to choose from and the
// density targets, with the arithmetic that turns a target density (dots per inch) into
// a render scale, a display size (pixels) and a preset, and that moves the target after
// a level from its mean frame time (milliseconds). The platform calls are made by the
// system service; everything here is pure calculation. Known as
// SystemService::ResolutionSettings.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/QualitySettings.h"

namespace Vortil::HyperCasual {

class ResolutionSettings {
public:
    // What a target density gives on a screen, in single precision.
    struct Plan {
        float renderScale = 1;  // share of the physical resolution rendered, at most 1
        float width = 0;        // rendered width before the cap at 1 (pixels)
        float height = 0;       // rendered height before the cap at 1 (pixels)
        float longSide = 0;     // the larger of width and height
        int preset = 0;         // position in urpAssets of the preset chosen
        int loggedIndex = 0;    // the same, or -1 when no preset's resolution exceeds longSide
    };

    // The density and sample count to try after a level.
    struct Step {
        float dpi = 0;
        int msaa = 1;
    };

    std::vector<std::shared_ptr<Engine::RenderPreset>> urpAssets;
    float defaultUrpDpi = 250;  // dots per inch of a new save record
    int minVmin = 480;          // lower bound of the rendered image's shorter side (pixels)

    // The scale for `dpi` on a physical screen, raised so the shorter side is at least
    // minVmin, then capped at 1; the preset with the smallest shadow-map resolution above
    // the long side (else the largest; the earlier on ties). No usable preset throws
    // Engine::Exception("解像度がありえない: <longSide>").
    Plan MakePlan(int physicalWidth, int physicalHeight, float physicalDpi, float dpi) const;

    // Above 55 frames per second: density up 10 % while below the screen's, else
    // anti-aliasing up (1 → 2 → 4). At or below 55: anti-aliasing down first, and only
    // without it, below 24 frames per second, density down 10 %.
    static Step NextStep(double avgFrameTime, float screenDpi, float urpDpi, int msaa);
};

}  // namespace Vortil::HyperCasual
