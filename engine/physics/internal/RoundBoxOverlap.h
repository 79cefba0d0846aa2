// Trigger contacts between a sphere or capsule and a box, found directly instead of by
// the general convex algorithm. Bullet sees a sphere as a point and a capsule as a
// segment, each grown by its radius, and a box as a smaller box grown by its margin;
// the distance here is the exact one between those cores, less both growths, which is
// the value the general algorithm converges to. Only pairs with a trigger use it; solid
// pairs keep the general algorithm, whose contacts the solver needs. Physics-internal.
#pragma once

#include <btBulletCollisionCommon.h>

namespace Engine::PhysicsDetail {

// The smallest distance between the segment from a to b and the box of the given half
// extents centred at the origin (axis-aligned), with the closest points of both.
struct SegmentBoxClosest {
    float distance;
    btVector3 onSegment;
    btVector3 onBox;
};
SegmentBoxClosest ClosestSegmentBox(const btVector3& a, const btVector3& b,
                                    const btVector3& halfExtents);

// Made for sphere–box and capsule–box pairs; hands solid pairs to `general`.
class RoundBoxCreateFunc : public btCollisionAlgorithmCreateFunc {
public:
    explicit RoundBoxCreateFunc(btCollisionAlgorithmCreateFunc* general) : general_(general) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override;

private:
    btCollisionAlgorithmCreateFunc* general_;
};

}  // namespace Engine::PhysicsDetail
