#include "engine/gfx/CharacterPose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/math/Mathf.h"

namespace Engine {

namespace {

bool Contains(const std::string& lower, std::string_view word) {
    return lower.find(word) != std::string::npos;
}

}  // namespace

PoseKind PoseKindOf(std::string_view stateName) {
    std::string lower(stateName);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (Contains(lower, "run")) return PoseKind::Run;
    if (Contains(lower, "slash") || Contains(lower, "attack")) return PoseKind::Slash;
    if (Contains(lower, "finish")) return PoseKind::Finish;
    if (Contains(lower, "shoot") || Contains(lower, "shot") || Contains(lower, "fire"))
        return PoseKind::Shoot;
    return PoseKind::Idle;
}

Matrix4x4 CharacterPose(const AnimatorStateInfo& state) {
    const float t =
        std::isfinite(state.normalizedTime) ? std::max(state.normalizedTime, 0.0f) : 0.0f;
    // How far through the current pass: looping states start again, others stay at their end.
    const float phase = state.loop ? t - std::floor(t) : std::min(t, 1.0f);
    const float twoPi = 2 * Mathf::PI;
    switch (PoseKindOf(state.name)) {
        case PoseKind::Run: {
            // Two strides a pass: a bounce on each, leaning into the run, a slight sway.
            const float bounce = 0.08f * std::fabs(std::sin(twoPi * phase * 2));
            return Matrix4x4::TRS({0, bounce, 0},
                                  Quaternion::Euler(12, 0, 4 * std::sin(twoPi * phase)),
                                  Vector3::one);
        }
        case PoseKind::Slash: {
            // A full turn, fast at first: the blade sweeps round.
            const float eased = 1 - std::pow(1 - phase, 3.0f);
            return Matrix4x4::TRS(Vector3::zero, Quaternion::Euler(8, 360 * eased, 0),
                                  Vector3::one);
        }
        case PoseKind::Finish: {
            // Settling after the run: a squash that springs back.
            const float squash = std::sin(Mathf::PI * phase);
            return Matrix4x4::Scale({1 + 0.06f * squash, 1 - 0.12f * squash, 1 + 0.06f * squash});
        }
        case PoseKind::Shoot: {
            // Recoil: pushed back and tipped up, then back in place.
            const float kick = std::sin(Mathf::PI * phase);
            return Matrix4x4::TRS({0, 0, -0.15f * kick}, Quaternion::Euler(-10 * kick, 0, 0),
                                  Vector3::one);
        }
        case PoseKind::Idle:
        default: {
            const float breath = 0.02f * std::sin(twoPi * phase);
            return Matrix4x4::Scale({1, 1 + breath, 1});
        }
    }
}

}  // namespace Engine
