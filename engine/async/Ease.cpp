/*
 * Turns a clamped time fraction into an eased fraction by picking one closed formula per curve.
 * Evaluate is a pure function with no state between calls, so calls may come in any order. It
 * settles both ends before the switch, which leaves the formulas only values strictly between 0
 * and 1. The power and bounce curves go through the helpers above it, while the others are written
 * out in their cases. The InOut curves are split at t = 0.5, and both halves must meet at 0.5 or
 * the value would jump midway.
 */
#include "engine/async/Ease.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {

namespace {

constexpr float kBack = 1.70158f;             // overshoot of the Back curves (about 10%)
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot over half the time
// Radians per unit of the scaled time 10t: one swing takes 3 units, so 0.3 of the duration. The
// InOut version swings every 4.5 units of 20t, which is 0.225.
constexpr float kElastic = 2.0f * Mathf::PI / 3.0f;
constexpr float kElasticInOut = 2.0f * Mathf::PI / 4.5f;

// Four parabolas with the same steepness, each shifted to its own lowest point. Since n equals d
// squared, the first reaches 1 exactly at t = 1/d. The later offsets make each arc start and end
// at 1: the second is 0.5/d wide on either side of its middle, giving 0.25 + 0.75. Changing one
// constant alone breaks these joins.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In and Out of a power curve; InOut mirrors the In half about the middle. Whole powers
// by multiplication: tweens evaluate these every frame.
float Power(float x, int p) {
    // Expects p of at least 1; a p of 0 would return x, not 1.
    float r = x;
    for (int i = 1; i < p; ++i) r *= x;
    return r;
}
float InPow(float t, int p) {
    return Power(t, p);
}
float OutPow(float t, int p) {
    return 1.0f - Power(1.0f - t, p);
}
float InOutPow(float t, int p) {
    // The factor 2^(p-1) makes the first half end at 0.5. For p = 3, t = 0.25 gives 4 * 0.015625 =
    // 0.0625, and t = 0.75 gives 1 - 0.125 / 2 = 0.9375, its mirror.
    return t < 0.5f ? Power(2.0f, p - 1) * Power(t, p) : 1.0f - Power(-2.0f * t + 2.0f, p) / 2.0f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Outside this range the circular curves would take the square root of a negative number.
    t = Mathf::Clamp01(t);
    // The exponential and elastic curves only approach their ends; pin them exactly.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float pi = Mathf::PI;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * pi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * pi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case Ease::InElastic:
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic);
        case Ease::OutElastic:
            // The shift of 0.75 is a quarter swing, so the sine begins at -1 and the curve leaves
            // from 0.
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * kElastic) + 1.0f;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) *
                                std::sin((20.0f * t - 11.125f) * kElasticInOut)) /
                                  2.0f
                            : std::pow(2.0f, -20.0f * t + 10.0f) *
                                      std::sin((20.0f * t - 11.125f) * kElasticInOut) / 2.0f +
                                  1.0f;
        case Ease::InBack:
            // Dips to about -0.1 near t = 0.42 and turns positive at about t = 0.63.
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float u = 2.0f * t;
            return t < 0.5f ? (u * u * ((kBackInOut + 1.0f) * u - kBackInOut)) / 2.0f
                            : ((u - 2.0f) * (u - 2.0f) *
                                   ((kBackInOut + 1.0f) * (u - 2.0f) + kBackInOut) +
                               2.0f) /
                                  2.0f;
        }
        case Ease::InBounce:
            // Out played backwards and upside down, so the smallest bounce comes first.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value that matches no case, which then eases linearly.
    return t;
}

}  // namespace Engine
