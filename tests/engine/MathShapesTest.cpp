/*
 * Checks rectangles, boxes, planes and rays against small figures that can be worked out by hand.
 * The shapes differ at their borders: a Rect leaves out its maximum edges, while a Bounds counts
 * its faces as inside. Ray queries return whether they hit and write the distance to an out
 * parameter. Since a Ray keeps a unit direction, that distance is a true length, and GetPoint
 * turns it back into the point.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "support/Near.h"

using namespace Engine;

using Support::IsNear;

namespace {

constexpr float nearTolerance = 1e-5f;

}  // namespace

TEST(Rect, ContainsIsHalfOpenAndInverseOnlyOnRequest) {
    const Rect r{10, 20, 100, 50};  // x 10..110, y 20..70
    struct Case {
        Vector2 point;
        bool inside;
    };
    // Leaving out the maximum edges lets neighbours share a border without both claiming it: x =
    // 110 belongs to a rectangle starting there.
    const Case cases[] = {
        {{10, 20}, true},    // minimum corner is inside
        {{50, 40}, true},    {{110, 40}, false},  // maximum edges are outside
        {{50, 70}, false},   {{9.99f, 40}, false}, {{109.99f, 69.99f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(r.Contains(c.point), c.inside);
        EXPECT_EQ(r.Contains(Vector3{c.point.x, c.point.y, 99}), c.inside);  // z ignored
    }
    const Rect inverted{110, 70, -100, -50};  // the same area, corners swapped
    // Here xMin is 110 and xMax is 10, and no x is both at least 110 and below 10, so the plain
    // test finds nothing inside.
    EXPECT_FALSE(inverted.Contains(Vector2{50, 40}));
    EXPECT_TRUE(inverted.Contains(Vector2{50, 40}, true));
}

TEST(Rect, OverlapsNeedsSharedAreaAndEdgesMoveIndependently) {
    const Rect a{0, 0, 10, 10};
    EXPECT_TRUE(a.Overlaps({5, 5, 10, 10}));
    EXPECT_FALSE(a.Overlaps({10, 0, 5, 5}));  // touching edge
    EXPECT_FALSE(a.Overlaps({20, 20, 1, 1}));
    EXPECT_TRUE(a.Overlaps({15, 15, -10, -10}, true));

    Rect r = Rect::MinMaxRect(1, 2, 5, 8);
    EXPECT_EQ(r, Rect(1, 2, 4, 6));
    // Moving an edge must change the size as well: xMin from 1 to 0 widens 4 to 5 and keeps xMax
    // at 5.
    r.SetXMin(0);
    r.SetYMax(10);
    EXPECT_EQ(r, Rect(0, 2, 5, 8));  // the opposite edges stayed
    EXPECT_EQ(r.center(), Vector2(2.5f, 6));
}

TEST(Bounds, EncapsulateGrowsToCoverPointsAndBoxes) {
    Bounds b{Vector3::zero, Vector3::zero};
    b.Encapsulate(Vector3{2, -1, 0});
    b.Encapsulate(Vector3{-1, 3, 4});
    EXPECT_THAT(b.min(), IsNear(Vector3{-1, -1, 0}, nearTolerance));
    EXPECT_THAT(b.max(), IsNear(Vector3{2, 3, 4}, nearTolerance));
    EXPECT_THAT(b.center, IsNear(Vector3{0.5f, 1, 2}, nearTolerance));
    EXPECT_THAT(b.size(), IsNear(Vector3{3, 4, 4}, nearTolerance));
    b.Encapsulate(Vector3{0, 0, 1});  // already inside: no change
    EXPECT_THAT(b.min(), IsNear(Vector3{-1, -1, 0}, nearTolerance));

    b.Encapsulate(Bounds{{10, 0, 0}, {2, 2, 2}});
    EXPECT_THAT(b.max(), IsNear(Vector3{11, 3, 4}, nearTolerance));
    EXPECT_THAT(b.min(),
                IsNear(Vector3{-1, -1, -1}, nearTolerance));  // the box reaches down to z = -1

    // Expand adds to the full size, so each face moves by half: the minimum goes from -1 to -2 and
    // the maximum x from 11 to 12.
    b.Expand(2);
    EXPECT_THAT(b.min(), IsNear(Vector3{-2, -2, -2}, nearTolerance));
    EXPECT_THAT(b.max(), IsNear(Vector3{12, 4, 5}, nearTolerance));
}

TEST(Bounds, ContainsAndIntersectsIncludeTheFaces) {
    const Bounds b{{0, 0, 0}, {2, 2, 2}};  // -1..1 on each axis
    struct Case {
        Vector3 point;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 0}, true},   {{1, 1, 1}, true}, {{-1, 0, 0.5f}, true},
        {{1.01f, 0, 0}, false}, {{0, 0, -2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(b.Contains(c.point), c.inside);
        // Ties the two methods together: the distance is exactly 0 on the faces as well as inside.
        EXPECT_EQ(b.SqrDistance(c.point) == 0.0f, c.inside);
    }
    EXPECT_TRUE(b.Intersects({{2, 0, 0}, {2, 2, 2}}));  // touching faces
    EXPECT_FALSE(b.Intersects({{2.5f, 0, 0}, {2, 2, 2}}));
    EXPECT_THAT(b.ClosestPoint({5, 0.5f, -3}), IsNear(Vector3{1, 0.5f, -1}, nearTolerance));
    EXPECT_FLOAT_EQ(b.SqrDistance({4, 5, 0}), 9.0f + 16.0f);
}

TEST(Bounds, IntersectRayReportsTheEntryDistance) {
    const Bounds b{{0, 0, 10}, {2, 2, 2}};  // z 9..11
    struct Case {
        Ray ray;
        bool hit;
        float distance;
    };
    // The slanted ray {1, 0, 10} reaches z = 9 at x = 0.9, inside the box's -1..1, after sqrt(0.81
    // + 81) = 9 * sqrt(1.01). The ray {1, 0, 1} is already at x = 9 there and misses.
    const Case cases[] = {
        {Ray{{0, 0, 0}, Vector3::forward}, true, 9},
        {Ray{{0, 0, 10}, Vector3::forward}, true, 0},  // origin inside
        {Ray{{0, 0, 0}, Vector3::back}, false, 0},     // box behind
        {Ray{{0, 5, 0}, Vector3::forward}, false, 0},  // parallel, outside the slab
        {Ray{{0, 0.5f, 0}, Vector3::forward}, true, 9},
        {Ray{{-10, 0, 10}, {1, 0, 0}}, true, 9},
        {Ray{{0, 0, 0}, {1, 0, 10}}, true, 9.0f * std::sqrt(1.01f)},
        {Ray{{0, 0, 0}, {1, 0, 1}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ray);
        float distance = -1;
        EXPECT_EQ(b.IntersectRay(c.ray, distance), c.hit);
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-4f);
        } else {
            EXPECT_EQ(distance, -1.0f);  // untouched on a miss
        }
    }
}

TEST(Plane, DistancesAreSignedByTheNormal) {
    const Plane p{{0, 2, 0}, Vector3{0, 3, 0}};  // y = 3, facing up
    EXPECT_THAT(p.normal, IsNear(Vector3::up, nearTolerance));
    // The offset is minus the dot product of normal and point, -(1 * 3); adding it to a point's
    // height gives the signed distance, 5 - 3 = 2.
    EXPECT_FLOAT_EQ(p.distance, -3.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({5, 5, 5}), 2.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({0, 1, 0}), -2.0f);
    EXPECT_TRUE(p.GetSide({0, 4, 0}));
    EXPECT_FALSE(p.SameSide({0, 4, 0}, {0, 2, 0}));
    EXPECT_THAT(p.ClosestPointOnPlane({1, 10, 2}), IsNear(Vector3{1, 3, 2}, nearTolerance));
    EXPECT_FLOAT_EQ(p.flipped().GetDistanceToPoint({5, 5, 5}), -2.0f);

    const Plane fromPoints{Vector3::zero, Vector3::forward, Vector3::right};
    EXPECT_THAT(fromPoints.normal,
                IsNear(Vector3::up, nearTolerance));  // Cross(forward, right) is up
}

TEST(Plane, RaycastFindsThePlaneAheadOnly) {
    const Plane ground{Vector3::up, Vector3::zero};
    float enter = 0;
    // The unit direction drops 1 / sqrt(2) per unit travelled, so falling 10 takes 10 * sqrt(2),
    // about 14.14.
    EXPECT_TRUE(ground.Raycast(Ray{{0, 10, 0}, {0, -1, 1}}, enter));
    EXPECT_NEAR(enter, 10.0f * std::sqrt(2.0f), 1e-4f);
    EXPECT_THAT(Ray({0, 10, 0}, {0, -1, 1}).GetPoint(enter), IsNear(Vector3{0, 0, 10}, 1e-4f));

    // Unlike a Bounds miss, a failed plane raycast still writes enter, and its sign tells a plane
    // behind from a parallel ray.
    EXPECT_FALSE(ground.Raycast(Ray{{0, 10, 0}, Vector3::up}, enter));
    EXPECT_LT(enter, 0.0f);  // the plane lies behind
    EXPECT_FALSE(ground.Raycast(Ray{{0, 10, 0}, Vector3::right}, enter));
    EXPECT_EQ(enter, 0.0f);  // parallel
}

TEST(Ray, DirectionIsKeptUnitLength) {
    Ray ray{{1, 2, 3}, {0, 0, 5}};
    EXPECT_THAT(ray.direction(), IsNear(Vector3::forward, nearTolerance));
    // Had the raw length 5 been kept, this would give z = 3 + 2 * 5 = 13.
    EXPECT_THAT(ray.GetPoint(2), IsNear(Vector3{1, 2, 5}, nearTolerance));
    ray.SetDirection({3, 0, 4});
    EXPECT_FLOAT_EQ(ray.direction().magnitude(), 1.0f);
}
