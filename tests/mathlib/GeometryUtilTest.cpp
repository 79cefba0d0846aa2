/*
 * Checks the nearest-time and nearest-point queries on a line and on a segment, both given as a
 * start and a vector. One table drives the 2-D and the 3-D test: a row holds the unclamped line
 * time, the time clamped to 0..1 and the point at the clamped time. The 3-D test lifts the same
 * rows off the plane in a way that leaves the expected times unchanged.
 */
#include "mathlib/GeometryUtil.h"

#include <gtest/gtest.h>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Vortil {
namespace {

using Engine::Vector2;
using Engine::Vector3;

struct Case {
    Vector2 begin, vector, point;
    // Times are multiples of the vector, not distances. For vector (2, 0) and point (-3, 1) the
    // line time is -6 / 4 = -1.5, which the segment clamps to 0.
    float lineT, segmentT;
    Vector2 nearest;
};
const Case kCases[] = {
    {{0, 0}, {2, 0}, {1, 5}, 0.5f, 0.5f, {1, 0}},
    {{0, 0}, {2, 0}, {-3, 1}, -1.5f, 0, {0, 0}},
    {{0, 0}, {2, 0}, {10, 0}, 5, 1, {2, 0}},
    {{1, 1}, {2, 2}, {3, 1}, 0.5f, 0.5f, {2, 2}},
    {{4, -1}, {0, 0}, {9, 9}, 0, 0, {4, -1}},  // a zero vector: the line is its start
    // Vectors whose squared length leaves the float range are lines all the same.
    {{0, 0}, {1e-25f, 0}, {1e-25f, 5}, 1, 1, {1e-25f, 0}},
    {{0, 0}, {2e-25f, 0}, {1e-25f, -3}, 0.5f, 0.5f, {1e-25f, 0}},
    {{0, 0}, {1e-30f, 1e-30f}, {-1e-30f, -1e-30f}, -1, 0, {0, 0}},
    {{0, 0}, {1e20f, 0}, {5e19f, 1}, 0.5f, 0.5f, {5e19f, 0}},
    {{0, 0}, {-3e25f, 4e25f}, {-6e25f, 8e25f}, 2, 1, {-3e25f, 4e25f}},
};

TEST(GeometryUtilTest, FindsTheNearestTimeAndPointIn2D) {
    for (const Case& c : kCases) {
        EXPECT_FLOAT_EQ(GeometryUtil::GetNearestTimeInLine(c.begin, c.vector, c.point), c.lineT);
        EXPECT_FLOAT_EQ(GeometryUtil::GetNearestTimeInLineSegment(c.begin, c.vector, c.point),
                        c.segmentT);
        const Vector2 nearest = GeometryUtil::GetNearestInLineSegment(c.begin, c.vector, c.point);
        EXPECT_FLOAT_EQ(nearest.x, c.nearest.x);
        EXPECT_FLOAT_EQ(nearest.y, c.nearest.y);
    }
}

TEST(GeometryUtilTest, FindsTheSameTimesIn3D) {
    // The 2-D cases laid into the x-z plane at height 7, with the point lifted off it.
    auto lift = [](Vector2 v, float y) { return Vector3(v.x, y, v.y); };
    for (const Case& c : kCases) {
        // The vector has no height, so the offset of 3 - 7 = -4 is perpendicular to it and adds
        // nothing to the dot product.
        const Vector3 begin = lift(c.begin, 7), vector = lift(c.vector, 0),
                      point = lift(c.point, 3);
        EXPECT_FLOAT_EQ(GeometryUtil::GetNearestTimeInLine(begin, vector, point), c.lineT);
        EXPECT_FLOAT_EQ(GeometryUtil::GetNearestTimeInLineSegment(begin, vector, point),
                        c.segmentT);
        const Vector3 nearest = GeometryUtil::GetNearestInLineSegment(begin, vector, point);
        EXPECT_FLOAT_EQ(nearest.x, c.nearest.x);
        EXPECT_FLOAT_EQ(nearest.y, 7);
        EXPECT_FLOAT_EQ(nearest.z, c.nearest.y);
    }
}

}  // namespace
}  // namespace Vortil
