// Easing curves: how a tween's progress (0 to 1 of its duration) maps to progress of its
// value. The standard Penner set; In curves start slowly, Out curves end slowly, InOut do
// both. Back and Elastic overshoot below 0 or above 1 on their way; every curve maps 0 to 0
// and 1 to 1. Tweens use OutQuad unless told otherwise.
#pragma once

namespace Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress at time fraction t; t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace Engine
