// Many rays straight down while nothing moves, such as a survey of the ground a level
// offers: for each, whether the first collider it meets is met near a given height, the
// answer Physics::Raycast's hit point would give. Where a ray runs well inside or well
// clear of upright boxes (no turn), the answer is read from the boxes themselves; where it
// runs near a box's edge, near where the answer changes, or near any other shape, the
// full ray test answers. The colliders are taken as they stand when the probe is made:
// make a new probe after anything moved, joined or left. Its lists come from the recycling
// pool, so a probe made for each level reuses the memory of the one before.
#pragma once

#include "engine/core/RecyclingPool.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

class GroundProbe {
public:
    // For rays of `maxDistance` that see the mask's layers (triggers as `triggers` says, as
    // in Raycast). Brings the world's placements up to date first.
    GroundProbe(PhysicsWorld& physics, int layerMask, float maxDistance,
                PhysicsWorld::QueryTriggerInteraction triggers =
                    PhysicsWorld::QueryTriggerInteraction::UseGlobal);

    // Whether the ray from `origin` straight down hits a collider first at a point whose
    // height is less than `tolerance` from `height`; false when it hits nothing.
    bool LandsNear(const Vector3& origin, float height, float tolerance);

    // How many calls the full ray test answered.
    int fullTests() const { return fullTests_; }

private:
    // An upright box (exact bounds) or any other shape (bounds around it).
    struct Solid {
        Vector3 min, max;
        bool uprightBox = false;
    };
    // The solids on the squares of a grid over the ground that each reaches over (its bounds
    // and the edge's width), so that a ray looks only at those of its square.
    void Index();
    int SquareOf(float x, float z) const;

    PhysicsWorld& physics_;
    int layerMask_;
    float maxDistance_;
    PhysicsWorld::QueryTriggerInteraction triggers_;
    PooledVector<Solid> solids_;
    float gridX_ = 0, gridZ_ = 0, square_ = 1;
    int cols_ = 0, rows_ = 0;
    PooledVector<int> firstOnSquare_;  // per square, then one past the last
    PooledVector<int> onSquare_;       // solids' places, square after square
    int fullTests_ = 0;
};

}  // namespace Engine
