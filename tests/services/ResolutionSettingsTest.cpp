/*
 * Checks how a target density becomes a render plan and how the measured frame time then moves
 * quality up or down. MakePlan derives a scale from target and physical density, limits it, and
 * picks a preset by comparing shadow map size with the rendered long side. NextStep is a static
 * function of its arguments that changes either density or sample count in one step, so these
 * cases need no presets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "services/ResolutionSettings.h"

namespace {

using Vortil::HyperCasual::ResolutionSettings;

ResolutionSettings WithPresets(std::initializer_list<int> shadowResolutions) {
    ResolutionSettings settings;
    for (int resolution : shadowResolutions)
        settings.urpAssets.push_back(std::make_shared<Engine::RenderPreset>("p", resolution));
    return settings;
}

struct PlanCase {
    const char* name;
    int width, height;
    float physicalDpi, dpi;
    float renderScale;
    int displayWidth, displayHeight;  // the rendered size rounded up, as the display gets it
    // The long side before rounding up, and before the cap at native size, so it can be larger
    // than the display's long side.
    float longSide;
    float returnedDpi;
    int preset, loggedIndex;
};

TEST(ResolutionSettingsTest, PlansScaleDisplaySizeDensityAndPresetFromATargetDensity) {
    // The raised portrait case in numbers: 100 / 480 * 1080 = 225 is under 480, so the scale
    // becomes 480 / 1080. The long side is then 1920 * 0.4444 = 853.33, below 1024, which gives
    // preset 0. In the landscape case the height is the short side, and its long side of 1040 just
    // misses the 1024 map, so preset 1 is taken.
    const PlanCase cases[] = {
        // 250 / 420 of the native resolution; 1393 needs the 2048 shadow map.
        {"portrait phone", 1080, 2340, 420, 250, 250.0f / 420.0f, 643, 1393, 1392.857f, 250, 1, 1},
        // Above native density: capped to 1, the preset chosen for the uncapped 889.58.
        {"capped at native", 480, 854, 240, 250, 1, 480, 854, 889.5834f, 240, 0, 0},
        // 225 pixels wide would be too narrow: raised to 480.
        {"short side raised", 1080, 1920, 480, 100, 480.0f / 1080.0f, 480, 854, 853.3333f,
         213.33333f, 0, 0},
        {"landscape raised", 2340, 1080, 420, 100, 480.0f / 1080.0f, 1040, 480, 1040, 186.66667f, 1,
         1},
    };
    const ResolutionSettings settings = WithPresets({1024, 2048, 4096});
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = settings.MakePlan(c.width, c.height, c.physicalDpi, c.dpi);
        EXPECT_FLOAT_EQ(plan.renderScale, c.renderScale);
        EXPECT_EQ(std::ceil(static_cast<float>(c.width) * plan.renderScale), c.displayWidth);
        EXPECT_EQ(std::ceil(static_cast<float>(c.height) * plan.renderScale), c.displayHeight);
        EXPECT_FLOAT_EQ(plan.longSide, c.longSide);
        // The plan is not asked for a density; the one in effect follows from its scale, for
        // example 420 * 480 / 1080 = 186.67.
        EXPECT_FLOAT_EQ(c.physicalDpi * plan.renderScale, c.returnedDpi);
        EXPECT_EQ(plan.preset, c.preset);
        EXPECT_EQ(plan.loggedIndex, c.loggedIndex);
    }
}

TEST(ResolutionSettingsTest, ChoosesTheSmallestShadowMapAboveTheLongSideElseTheLargest) {
    struct Case {
        const char* name;
        std::vector<int> presets;
        int preset, loggedIndex;
    };
    // 2340 x 1080 at 420 dpi with a target of 100: the height is raised to 480 and the
    // long side is exactly 1040.
    const Case cases[] = {
        {"order does not matter", {4096, 1024, 2048}, 2, 2},
        {"the earlier of equal resolutions", {4096, 2048, 1024, 2048}, 1, 1},
        {"strictly above: equal to the long side is not enough", {1040, 4096}, 1, 1},
        {"none above: the largest, logged as -1", {512, 1024, 1024}, 1, -1},
        {"a single preset below", {256}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResolutionSettings settings;
        for (int r : c.presets)
            settings.urpAssets.push_back(std::make_shared<Engine::RenderPreset>("p", r));
        const auto plan = settings.MakePlan(2340, 1080, 420, 100);
        // The strict comparison with a 1040 map means something only if the long side is exactly
        // 1040, so this must hold before the choice is checked.
        ASSERT_EQ(plan.longSide, 1040);
        EXPECT_EQ(plan.preset, c.preset);
        EXPECT_EQ(plan.loggedIndex, c.loggedIndex);
    }
}

TEST(ResolutionSettingsTest, WithoutAnyPresetThePlanFailsNamingTheLongSide) {
    ResolutionSettings settings;
    // A null entry is skipped, so a list holding nothing else counts as having no preset.
    settings.urpAssets.push_back(nullptr);  // a template may leave an entry empty
    try {
        (void)settings.MakePlan(1080, 2340, 420, 250);
        FAIL() << "no exception";
    } catch (const Engine::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "解像度がありえない: 1392.8572");
    }
}

TEST(ResolutionSettingsTest, StepsQualityByTheLevelsFrameRate) {
    struct Case {
        const char* name;
        double avgFrameTime;  // ms
        float screenDpi, urpDpi;
        int msaa;
        float newDpi;
        int newMsaa;
    };
    // Rates are 1000 / frame time: 16 ms is 62.5 fps, 20 ms is 50, 40 ms is 25 and 50 ms is 20.
    // When slow, samples are given up before density, and density drops only below 24 fps. A count
    // of 3 matches neither the 4 nor the 2 step, so at 20 fps it falls through to the density
    // step.
    const Case cases[] = {
        {"fast below native: density up 10 %", 16, 420, 250, 4, 250 * 1.1f, 4},
        {"fast at native: anti-aliasing up", 16, 420, 420, 1, 420, 2},
        {"fast at native, 2 samples: up to 4", 16, 420, 420, 2, 420, 4},
        {"fast at native, 4 samples: nothing", 16, 420, 420, 4, 420, 4},
        {"55 fps is not fast", 1000.0 / 55, 420, 250, 1, 250, 1},
        {"slow with 4 samples: down to 2", 20, 420, 250, 4, 250, 2},
        {"slow with 2 samples: down to 1, density kept", 50, 420, 250, 2, 250, 1},
        {"slow without anti-aliasing, above 24 fps: nothing", 40, 420, 250, 1, 250, 1},
        {"below 24 fps without anti-aliasing: density down 10 %", 50, 420, 250, 1, 250 * 0.9f, 1},
        {"an unknown sample count is left for the caller", 50, 420, 250, 3, 250 * 0.9f, 3},
        {"an infinite frame time is 0 fps", INFINITY, 420, 250, 1, 250 * 0.9f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto step =
            ResolutionSettings::NextStep(c.avgFrameTime, c.screenDpi, c.urpDpi, c.msaa);
        // Exact comparison works because the table multiplies in float, as in 250 * 1.1f; a double
        // factor could differ in the last bits.
        EXPECT_EQ(step.dpi, c.newDpi);
        EXPECT_EQ(step.msaa, c.newMsaa);
    }
}

}  // namespace
