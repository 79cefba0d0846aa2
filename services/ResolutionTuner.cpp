/*
 * Turns a requested density and sample count into a render scale, a display size and an active
 * quality preset. ReadScreen has to run first, because the scale is worked out from the physical
 * size and density it stores. TryChangeResolution picks a neighbouring step and sends it through
 * UpdateResolution, whose result goes back into the save record.
 */
#include "services/ResolutionTuner.h"

#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Screen.h"
#include "engine/render/QualitySettings.h"

namespace Vortil::HyperCasual {

namespace {

// A fractional pixel counts as a whole one: 1081 pixels at scale 0.5 give 540.5, so 541.
int RoundUp(float pixels) {
    return static_cast<int>(std::ceil(pixels));
}

}  // namespace

void ResolutionTuner::ReadScreen() {
    physicalWidth = Engine::Screen::width();
    physicalHeight = Engine::Screen::height();
    physicalDpi = Engine::Screen::dpi();
}

float ResolutionTuner::UpdateResolution(const ResolutionSettings& settings, float dpi, int msaa) {
    // Works from the stored physical size, so repeated calls don't compound the scale: 1080 at 0.5
    // is 540 each time. If this throws, nothing has been changed yet.
    const ResolutionSettings::Plan plan =
        settings.MakePlan(physicalWidth, physicalHeight, physicalDpi, dpi);
    renderScale = plan.renderScale;
    const std::shared_ptr<Engine::RenderPreset>& preset =
        settings.urpAssets[static_cast<std::size_t>(plan.preset)];

    const float w = static_cast<float>(physicalWidth);
    const float h = static_cast<float>(physicalHeight);
    Engine::Debug::Log(fmt::format(
        "SetReso: physicalDpi={} settingDpi={} {}x{} scale={} shadow={} msaa={} index={}",
        physicalDpi, dpi, w, h, renderScale, preset->mainLightShadowmapResolution(), msaa,
        plan.loggedIndex));

    // Changes the preset object that the settings share, so the count stays on it after this call.
    preset->SetMsaaSampleCount(msaa == 1 || msaa == 2 || msaa == 4 ? msaa : 1);
    Engine::Screen::SetResolution(RoundUp(w * renderScale), RoundUp(h * renderScale), true);
    // The display resolution already carries the scale; the preset draws at it as it is.
    preset->SetRenderScale(1);
    Engine::QualitySettings::SetActivePreset(preset);
    return physicalDpi * renderScale;
}

bool ResolutionTuner::TryChangeResolution(const ResolutionSettings& settings, double avgFrameTime,
                                          SaveData& record) {
    const ResolutionSettings::Step step = ResolutionSettings::NextStep(
        avgFrameTime, Engine::Screen::dpi(), record.urpDpi, record.msaa);
    // The first figure is frames per second: a mean of 20 ms prints as 50.00.
    Engine::Debug::Log(fmt::format("TryChangeReso: {:.2f} dpi: {} -> {} msaa: {} -> {}",
                                   1000.0 / avgFrameTime, record.urpDpi, step.dpi, record.msaa,
                                   step.msaa));
    // Exact float comparison: only a density handed back unaltered counts as no change.
    if (step.dpi == record.urpDpi && step.msaa == record.msaa) return false;
    record.urpDpi = UpdateResolution(settings, step.dpi, step.msaa);  // after the caps
    record.msaa = step.msaa;
    return true;
}

// Same product and rounding as the size given to SetResolution, so the two agree; 0 before
// ReadScreen.
int ResolutionTuner::ScreenWidth() const {
    return RoundUp(renderScale * static_cast<float>(physicalWidth));
}

int ResolutionTuner::ScreenHeight() const {
    return RoundUp(renderScale * static_cast<float>(physicalHeight));
}

}  // namespace Vortil::HyperCasual
