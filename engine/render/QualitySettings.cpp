/*
 * Checks the values of rendering presets and picks the preset in force. The state, one part of the
 * current engine context, is a preset list, a level that indexes it and an optional override. The
 * active preset is the override when one is set, else the list entry at the level. Choosing a
 * level or replacing the list drops the override, so the latest choice wins.
 */
#include "engine/render/QualitySettings.h"

#include <cmath>
#include <stdexcept>

#include <fmt/core.h>

#include "engine/core/EngineContext.h"

namespace Engine {

// The 0 stands only until the setter has checked the argument, so a bad resolution throws from the
// constructor as well.
RenderPreset::RenderPreset(std::string name, int mainLightShadowmapResolution) : name_(std::move(name)), shadowResolution_(0) {
    SetMainLightShadowmapResolution(mainLightShadowmapResolution);
}

void RenderPreset::SetMainLightShadowmapResolution(int pixels) {
    if (pixels <= 0) throw std::invalid_argument(fmt::format("shadow-map resolution {} is not positive", pixels));
    shadowResolution_ = pixels;
}

void RenderPreset::SetMsaaSampleCount(int samples) {
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
        throw std::invalid_argument(fmt::format("anti-aliasing sample count {} is not 1, 2, 4 or 8", samples));
    msaa_ = samples;
}

void RenderPreset::SetRenderScale(float scale) {
    // The range test is negated so that NaN, which fails both comparisons, is rejected too.
    if (!(scale > 0 && scale <= 2)) throw std::invalid_argument(fmt::format("render scale {} is outside (0, 2]", scale));
    renderScale_ = scale;
}

namespace {

struct Quality {
    std::vector<std::shared_ptr<RenderPreset>> presets{std::make_shared<RenderPreset>()};
    int level = 0;
    std::shared_ptr<RenderPreset> override_;
};

// Part of the engine context, like the screen: main thread only.
Quality& State() {
    return EngineContext::Current().Part<Quality>();
}

}  // namespace

// Both checks come before the first write, so a rejected list leaves the old presets, level and
// override in force.
void QualitySettings::SetPresets(std::vector<std::shared_ptr<RenderPreset>> presets) {
    if (presets.empty()) throw std::invalid_argument("quality settings need at least one preset");
    for (const auto& p : presets)
        if (!p) throw std::invalid_argument("quality preset is null");
    State().presets = std::move(presets);
    State().level = 0;
    State().override_.reset();
}

const std::vector<std::shared_ptr<RenderPreset>>& QualitySettings::presets() { return State().presets; }

int QualitySettings::GetQualityLevel() { return State().level; }

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    (void)applyExpensiveChanges;  // nothing here is costly to switch
    if (index < 0 || index >= static_cast<int>(State().presets.size()))
        throw std::out_of_range(fmt::format("quality level {} outside 0 … {}", index, State().presets.size() - 1));
    State().level = index;
    State().override_.reset();
}

void QualitySettings::SetActivePreset(std::shared_ptr<RenderPreset> preset) { State().override_ = std::move(preset); }

// The reference is to the stored pointer itself; copy it to keep the preset past a later change of
// settings.
const std::shared_ptr<RenderPreset>& QualitySettings::activePreset() {
    const Quality& q = State();
    return q.override_ ? q.override_ : q.presets[static_cast<std::size_t>(q.level)];
}

void QualitySettings::Reset() { State() = Quality{}; }

}  // namespace Engine
