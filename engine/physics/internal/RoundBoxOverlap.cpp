#include "engine/physics/internal/RoundBoxOverlap.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine::PhysicsDetail {

SegmentBoxClosest ClosestSegmentBox(const btVector3& a, const btVector3& b,
                                    const btVector3& halfExtents) {
    const btVector3 d = b - a;
    // The squared distance to the box is a convex quadratic between the parameters where
    // the segment crosses a face's plane: minimise each piece and keep the least.
    // Unused places hold 1, the last cut, so sorting all of them keeps the first n in order.
    std::array<float, 8> cuts;
    cuts.fill(1);
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (const float bound : {-halfExtents[i], halfExtents[i]}) {
            const float t = (bound - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    cuts[n++] = 1;
    std::sort(cuts.begin(), cuts.end());
    float bestT = 0;
    float best = INFINITY;
    auto squaredAt = [&](float t) {
        float sum = 0;
        for (int i = 0; i < 3; ++i) {
            const float p = a[i] + d[i] * t;
            const float q = std::clamp(p, -halfExtents[i], halfExtents[i]);
            sum += (p - q) * (p - q);
        }
        return sum;
    };
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1];
        // On this piece each axis is below, inside or above the box throughout.
        const float mid = (t0 + t1) * 0.5f;
        float qa = 0, qb = 0;  // sum over clamped axes of (a + d t - bound)^2 = qa t^2 + qb t + ...
        for (int i = 0; i < 3; ++i) {
            const float p = a[i] + d[i] * mid;
            if (p >= -halfExtents[i] && p <= halfExtents[i]) continue;
            const float bound = p < 0 ? -halfExtents[i] : halfExtents[i];
            qa += d[i] * d[i];
            qb += 2 * d[i] * (a[i] - bound);
        }
        float t = qa > 0 ? std::clamp(-qb / (2 * qa), t0, t1) : t0;
        for (const float candidate : {t, t0, t1}) {
            const float value = squaredAt(candidate);
            if (value < best) {
                best = value;
                bestT = candidate;
            }
        }
    }
    const btVector3 onSegment = a + d * bestT;
    btVector3 onBox = onSegment;
    for (int i = 0; i < 3; ++i)
        onBox[i] = std::clamp(onSegment[i], -halfExtents[i], halfExtents[i]);
    return {std::sqrt(best), onSegment, onBox};
}

namespace {

bool IsRound(const btCollisionShape* shape) {
    return shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE ||
           shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
}

// The core segment of a sphere (a point) or capsule in world space, and its radius.
void RoundCore(const btCollisionObjectWrapper& w, btVector3& a, btVector3& b, float& radius) {
    const btTransform& pose = w.getWorldTransform();
    if (w.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        a = b = pose.getOrigin();
        radius = static_cast<const btSphereShape*>(w.getCollisionShape())->getRadius();
        return;
    }
    const auto* capsule = static_cast<const btCapsuleShape*>(w.getCollisionShape());
    btVector3 half(0, 0, 0);
    half[capsule->getUpAxis()] = capsule->getHalfHeight();
    a = pose * half;
    b = pose * -half;
    radius = capsule->getRadius();
}

class RoundBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    RoundBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                      const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(info, a, b),
          manifold_(
              m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject())) {}
    ~RoundBoxAlgorithm() override { m_dispatcher->releaseManifold(manifold_); }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        result->setPersistentManifold(manifold_);
        const bool roundFirst = IsRound(a->getCollisionShape());
        const btCollisionObjectWrapper& round = roundFirst ? *a : *b;
        const btCollisionObjectWrapper& box = roundFirst ? *b : *a;
        btVector3 from, to;
        float radius = 0;
        RoundCore(round, from, to, radius);
        const auto* boxShape = static_cast<const btBoxShape*>(box.getCollisionShape());
        const btTransform& boxPose = box.getWorldTransform();
        const SegmentBoxClosest c = ClosestSegmentBox(boxPose.invXform(from), boxPose.invXform(to),
                                                      boxShape->getHalfExtentsWithoutMargin());
        const float distance = c.distance - radius - boxShape->getMargin();
        // From the box's core toward the round one's, in world space; any axis will do
        // when the cores meet (only the sign of the distance matters to a trigger).
        btVector3 normal =
            c.distance > SIMD_EPSILON ? (c.onSegment - c.onBox) / c.distance : btVector3(0, 1, 0);
        normal = boxPose.getBasis() * normal;
        const btVector3 onBox = boxPose * c.onBox + normal * boxShape->getMargin();
        const btVector3 onRound = onBox + normal * distance;
        // Bullet wants the normal pointing from the second object to the first, and the
        // point on the second.
        if (roundFirst)
            result->addContactPoint(normal, onBox, distance);
        else
            result->addContactPoint(-normal, onRound, distance);
        result->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        manifolds.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_;
};

}  // namespace

btCollisionAlgorithm* RoundBoxCreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
    const btCollisionObjectWrapper* b) {
    const int flags =
        a->getCollisionObject()->getCollisionFlags() | b->getCollisionObject()->getCollisionFlags();
    if (!(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return general_->CreateCollisionAlgorithm(info, a, b);
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(RoundBoxAlgorithm));
    return new (memory) RoundBoxAlgorithm(info, a, b);
}

}  // namespace Engine::PhysicsDetail
