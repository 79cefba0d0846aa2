// The system service's part that tunes the rendering: it reads the physical screen once,
// applies a target density (dots per inch) and anti-aliasing sample count to the display
// resolution and the quality preset, and after each level takes at most one step up or
// down by the level's mean frame time (milliseconds). Main thread only.
#pragma once

#include "services/ResolutionSettings.h"
#include "services/SaveData.h"

namespace Vortil::HyperCasual {

class ResolutionTuner {
public:
    // Reads the platform's screen size and density, once at start-up.
    void ReadScreen();
    // Applies `dpi` and `msaa` (a count other than 1, 2 or 4 as 1); returns the density
    // actually used. Raises the settings' error when they have no preset.
    float UpdateResolution(const ResolutionSettings& settings, float dpi, int msaa);
    // One step by the level's mean frame time; applies it and writes it into `record`.
    // True when the record changed (and so wants saving).
    bool TryChangeResolution(const ResolutionSettings& settings, double avgFrameTime,
                             SaveData& record);

    // The rendered size (pixels, rounded up) and density.
    int ScreenWidth() const;
    int ScreenHeight() const;
    float ScreenDpi() const { return physicalDpi * renderScale; }
    float RenderScale() const { return renderScale; }

private:
    float renderScale = 1;
    int physicalWidth = 0;
    int physicalHeight = 0;
    float physicalDpi = 0;
};

}  // namespace Vortil::HyperCasual
