// Rendering quality: a list of presets, each with its main-light shadow-map resolution
// (the most texels the map's longer side may have; each side gets no more than the scene
// shows of what it covers), anti-aliasing sample count (1, 2, 4 or 8) and render scale
// (the share of the display resolution the scene is drawn at, (0, 2]), and the preset in
// force. The renderer reads activePreset(); the values set stay readable (tests, debug
// tools).
// Kept in the engine context, main thread only; Reset() goes back to one default preset.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class RenderPreset {
public:
    explicit RenderPreset(std::string name = "Default", int mainLightShadowmapResolution = 2048);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int mainLightShadowmapResolution() const { return shadowResolution_; }
    // Must be positive (std::invalid_argument).
    void SetMainLightShadowmapResolution(int pixels);
    int msaaSampleCount() const { return msaa_; }
    // 1, 2, 4 or 8 (std::invalid_argument otherwise).
    void SetMsaaSampleCount(int samples);
    float renderScale() const { return renderScale_; }
    // In (0, 2] (std::invalid_argument otherwise).
    void SetRenderScale(float scale);

private:
    std::string name_;
    int shadowResolution_;
    int msaa_ = 1;
    float renderScale_ = 1;
};

class QualitySettings {
public:
    // Replaces the preset list (at least one, none null: std::invalid_argument); the
    // quality level becomes 0 and the override is dropped.
    static void SetPresets(std::vector<std::shared_ptr<RenderPreset>> presets);
    static const std::vector<std::shared_ptr<RenderPreset>>& presets();

    static int GetQualityLevel();
    // Out of range throws std::out_of_range. Drops the override.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);

    // Makes `preset` (from the list or not) the configuration in force; null goes back
    // to the quality level's preset.
    static void SetActivePreset(std::shared_ptr<RenderPreset> preset);
    // The override if set, else the quality level's preset.
    static const std::shared_ptr<RenderPreset>& activePreset();

    static void Reset();
};

}  // namespace Engine
