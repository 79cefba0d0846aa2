/*
 * Checks how the active render preset is chosen, which values a preset accepts, and the fog
 * settings. The quality level is an index into the preset list, and a preset made active by hand
 * takes precedence over it until null is set. The settings are reached through static calls, so
 * the fixture gives each test a context of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/EngineContext.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"

using Engine::QualitySettings;
using Engine::RenderPreset;

namespace {

class RenderQualityTest : public ::testing::Test {
protected:
    Engine::EngineContext context;  // the settings a test changes go with it
};

}  // namespace

TEST_F(RenderQualityTest, TheActivePresetIsTheLevelsUnlessAnotherIsMadeActive) {
    auto low = std::make_shared<RenderPreset>("Low", 1024);
    auto mid = std::make_shared<RenderPreset>("Mid", 2048);
    auto high = std::make_shared<RenderPreset>("High", 4096);
    QualitySettings::SetPresets({low, mid, high});
    // No level has been set yet, so the first preset in the list applies.
    EXPECT_EQ(QualitySettings::activePreset(), low);
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(QualitySettings::activePreset(), high);

    mid->SetMsaaSampleCount(4);
    mid->SetRenderScale(1);
    QualitySettings::SetActivePreset(mid);
    EXPECT_EQ(QualitySettings::activePreset()->mainLightShadowmapResolution(), 2048);
    EXPECT_EQ(QualitySettings::activePreset()->msaaSampleCount(), 4);
    // Null only removes the override. The level stayed at 2 all along, so High applies again.
    QualitySettings::SetActivePreset(nullptr);
    EXPECT_EQ(QualitySettings::activePreset(), high);

    // Three presets allow levels 0 to 2. A refused level leaves the current one in place.
    EXPECT_THROW(QualitySettings::SetQualityLevel(3), std::out_of_range);
    EXPECT_THROW(QualitySettings::SetQualityLevel(-1), std::out_of_range);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_THROW(QualitySettings::SetPresets({}), std::invalid_argument);
    EXPECT_THROW(QualitySettings::SetPresets({low, nullptr}), std::invalid_argument);
}

TEST_F(RenderQualityTest, PresetValuesOutsideTheirRangeAreRefused) {
    RenderPreset p;
    for (int samples : {1, 2, 4, 8}) {
        p.SetMsaaSampleCount(samples);
        EXPECT_EQ(p.msaaSampleCount(), samples);
    }
    for (int samples : {0, 3, 16, -2}) EXPECT_THROW(p.SetMsaaSampleCount(samples), std::invalid_argument) << samples;
    // NaN is listed because it compares false with everything, so a range check that only looks
    // for values too low or too high would let it through.
    for (float scale : {0.0f, -0.5f, 2.5f, std::nanf("")}) EXPECT_THROW(p.SetRenderScale(scale), std::invalid_argument) << scale;
    EXPECT_THROW(p.SetMainLightShadowmapResolution(0), std::invalid_argument);
    // The refused calls changed nothing: 8 is the last accepted sample count, and the scale is
    // still its default.
    EXPECT_EQ(p.msaaSampleCount(), 8);
    EXPECT_EQ(p.renderScale(), 1.0f);
}

TEST_F(RenderQualityTest, FogIsOffUntilTurnedOnAndNeedsOrderedDistances) {
    EXPECT_FALSE(Engine::RenderSettings::fog());
    EXPECT_THROW(Engine::RenderSettings::SetFogDistances(10, 5), std::invalid_argument);
    Engine::RenderSettings::SetFogDistances(5, 10);
    EXPECT_EQ(Engine::RenderSettings::fogEndDistance(), 10.0f);
}
