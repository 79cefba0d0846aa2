// Near-equality for the engine's vector, quaternion and matrix types: a matcher that
// compares every component within a tolerance and names the first one that differs.
//     EXPECT_THAT(transform.position(), IsNear(Vector3{1, 2, 3}, 1e-4f));
#pragma once

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <ostream>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Support {

inline std::array<float, 2> Components(Engine::Vector2 v) {
    return {v.x, v.y};
}
inline std::array<float, 3> Components(Engine::Vector3 v) {
    return {v.x, v.y, v.z};
}
inline std::array<float, 4> Components(Engine::Vector4 v) {
    return {v.x, v.y, v.z, v.w};
}
inline std::array<float, 4> Components(Engine::Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline std::array<float, 16> Components(const Engine::Matrix4x4& m) {
    std::array<float, 16> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = m.m[i];
    return out;
}

template <class T>
class NearMatcher {
public:
    using is_gtest_matcher = void;

    NearMatcher(T expected, float tolerance) : expected_(expected), tolerance_(tolerance) {}

    bool MatchAndExplain(const T& actual, std::ostream* why) const {
        const auto got = Components(actual);
        const auto want = Components(expected_);
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Written so that a NaN on either side never matches.
            if (!(std::fabs(got[i] - want[i]) <= tolerance_)) {
                if (why) *why << "component " << i << " is off by " << std::fabs(got[i] - want[i]);
                return false;
            }
        }
        return true;
    }
    void DescribeTo(std::ostream* out) const {
        *out << "is within " << tolerance_ << " of " << expected_;
    }
    void DescribeNegationTo(std::ostream* out) const {
        *out << "is not within " << tolerance_ << " of " << expected_;
    }

private:
    T expected_;
    float tolerance_;
};

// Every component of the value within `tolerance` of `expected`'s.
template <class T>
NearMatcher<T> IsNear(T expected, float tolerance) {
    return NearMatcher<T>(expected, tolerance);
}

}  // namespace Support
