#include "engine/physics/GroundProbe.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/Physics.h"
#include "engine/physics/internal/PhysicsInternals.h"

namespace Engine {

namespace {

// Within a thousandth of a unit of a box's side, a ray from above may meet the box or miss
// it (on a side, it depends on which side); inside that it meets the top, outside it misses.
// The full ray test's hit point lies a little above a top it meets (by up to a few
// thousandths near an edge): heights are taken as uncertain by twice a hundredth.
constexpr float Edge = 0.001f;
constexpr float Short = 0.02f;

constexpr float Lowest = -std::numeric_limits<float>::infinity();

bool Upright(const Quaternion& q) {
    return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1;
}

}  // namespace

GroundProbe::GroundProbe(PhysicsWorld& physics, int layerMask, float maxDistance,
                         PhysicsWorld::QueryTriggerInteraction triggers)
    : physics_(physics), layerMask_(layerMask), maxDistance_(maxDistance), triggers_(triggers) {
    physics.SyncTransforms();
    const bool hitTriggers = physics.HitsTriggers(triggers);
    using Kind = Collider::Shape::Kind;
    for (const auto& owned : physics.impl_->colliders) {
        const PhysicsDetail::ColliderProxy& p = *owned;
        if (!p.object && !p.body) continue;  // not in Bullet's world: no ray sees it
        const Collider& c = *p.collider;
        if (c.isTrigger() && !hitTriggers) continue;
        if (!((static_cast<unsigned>(layerMask) >> c.gameObject().Layer()) & 1u)) continue;
        if (PhysicsDetail::PendingDestroy(c)) continue;
        const Collider::WorldShape& w = p.world;
        Solid solid;
        if (w.kind == Kind::Box && Upright(w.rotation) && !p.body) {
            solid.uprightBox = true;
            solid.min = w.center - w.halfExtents;
            solid.max = w.center + w.halfExtents;
        } else {
            // A body's colliders sit in its compound, placed from the body's pose: their
            // bounds are widened like any other shape's.
            float reach = w.radius;
            if (w.kind == Kind::Box) reach = w.halfExtents.magnitude();
            if (w.kind == Kind::Capsule) reach = std::max(w.radius, w.height * 0.5f);
            const float wide = reach + Short;
            const Vector3 r(wide, wide, wide);
            solid.min = w.center - r;
            solid.max = w.center + r;
        }
        solids_.push_back(solid);
    }
}

bool GroundProbe::LandsNear(const Vector3& origin, float height, float tolerance) {
    const float bottom = origin.y - physics_.impl_->RayLength(origin, maxDistance_);
    // What each solid near the ray may give: a hit somewhere in [lo, hi], surely or not.
    struct Candidate {
        float lo, hi;
        bool sure;
    };
    Candidate candidates[16];
    int count = 0;
    bool settled = true;
    float surest = Lowest;  // the lowest height the surely hit solid nearest above is met at
    for (const Solid& s : solids_) {
        const float outX = std::max(s.min.x - origin.x, origin.x - s.max.x);
        const float outZ = std::max(s.min.z - origin.z, origin.z - s.max.z);
        const float out = std::max(outX, outZ);
        if (out > Edge) continue;                                              // clear of it
        if (s.min.y > origin.y + Short || s.max.y < bottom - Short) continue;  // out of reach
        Candidate c{s.min.y - Short, s.max.y + Short, false};
        if (s.uprightBox && origin.y > s.max.y + Short && s.max.y > bottom + Short) {
            // Met on its top, from above, if at all.
            c = {s.max.y - Short, s.max.y + Short, out < -Edge};
        }
        if (count == 16) {
            settled = false;
            break;
        }
        candidates[count++] = c;
        if (c.sure) surest = std::max(surest, c.lo);
    }
    if (settled) {
        // Near `height` throughout [lo, hi], or nowhere in it.
        auto answer = [&](float lo, float hi) {
            if (lo > height - tolerance && hi < height + tolerance) return 1;
            if (hi <= height - tolerance || lo >= height + tolerance) return 0;
            return -1;
        };
        // Without a sure hit the ray may meet nothing, which answers no.
        int agreed = surest == Lowest ? 0 : -2;
        for (int i = 0; i < count && settled; ++i) {
            const Candidate& c = candidates[i];
            if (c.hi < surest) continue;  // a sure hit is met before it
            const int a = answer(c.lo, c.hi);
            if (a < 0 || (agreed != -2 && a != agreed)) settled = false;
            agreed = a;
        }
        if (settled) return agreed == 1;
    }
    ++fullTests_;
    RaycastHit hit;
    return physics_.Raycast(Ray(origin, Vector3::down), &hit, maxDistance_, layerMask_,
                            triggers_) &&
           std::abs(hit.point().y - height) < tolerance;
}

}  // namespace Engine
