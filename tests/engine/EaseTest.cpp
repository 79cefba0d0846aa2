/*
 * Checks the float easing function Evaluate in three ways that do not depend on each other. Both
 * ends of a curve, and inputs outside 0 to 1, must give exactly 0 or 1. Sampled inner points must
 * match a table of values, and In, Out and InOut curves must mirror each other, both within a
 * small rounding error. The tests keep no state between them, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/async/Ease.h"

using namespace Engine;

namespace {

// Written by hand: a curve added to Ease is not covered by the end-point test until it is added
// here too.
const std::vector<Ease> kAll = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,  Ease::InQuad,
    Ease::OutQuad,     Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,   Ease::InOutCubic,
    Ease::InQuart,     Ease::OutQuart,  Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,
    Ease::InOutQuint,  Ease::InExpo,    Ease::OutExpo,    Ease::InOutExpo,  Ease::InCirc,
    Ease::OutCirc,     Ease::InOutCirc, Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic,
    Ease::InBack,      Ease::OutBack,   Ease::InOutBack,  Ease::InBounce,   Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneAndClampsItsInput) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        // The ends are compared without a tolerance. InExpo follows 2^(10t - 10), which gives
        // about 0.001 at t = 0, so the bare formula would fail here.
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    }
}

TEST(EaseTest, KnownPointsOfTheCurves) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Apart from InOutBack and InOutElastic, an InOut value at 0.25 is half the In value at 0.5:
    // InOutBounce gives 0.234375 / 2 = 0.1171875. OutBounce is built from several arcs, so it is
    // sampled at three points; at 0.2 the first arc gives 7.5625 * 0.04 = 0.3025.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InOutCirc, 0.25f, 0.0669873f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.25f, 0.0119694f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.9f, 0.988125f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.t);
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(EaseTest, InIsOutPlayedBackwardsAndInOutIsSymmetricAboutTheMiddle) {
    // The column order matters, as the checks below index it: In, Out, InOut. Linear has no such
    // forms and is left out.
    const Ease families[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(static_cast<int>(f[0]));
        for (int i = 0; i <= 20; ++i) {
            const float t = static_cast<float>(i) / 20.0f;
            // For InQuad at t = 0.25, both sides are 0.0625, the right one as 1 - 0.9375.
            EXPECT_NEAR(Evaluate(f[0], t), 1.0f - Evaluate(f[1], 1.0f - t), 2e-5f) << "t " << t;
            EXPECT_NEAR(Evaluate(f[2], t), 1.0f - Evaluate(f[2], 1.0f - t), 2e-5f) << "t " << t;
        }
        EXPECT_NEAR(Evaluate(f[2], 0.5f), 0.5f, 1e-5f);
    }
}

}  // namespace
