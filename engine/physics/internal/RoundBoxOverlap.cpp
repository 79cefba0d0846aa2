#include "engine/physics/internal/RoundBoxOverlap.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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
        // The manifold is emptied after every step, so the contact depends on the two
        // placements alone (shapes never change in place): when neither moved by a bit, it
        // is the one measured last time.
        if (!SameAsLast(round, box)) Measure(round, box, roundFirst);
        // A trigger counts touching contacts only; a point well apart would not come to
        // touch when the manifold refreshes it, so it is not added at all.
        if (contact_.distance > WellApart) return;
        result->addContactPoint(contact_.normal, contact_.point, contact_.distance);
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
    // Far beyond the rounding of a refreshed point's distance.
    static constexpr float WellApart = 1e-3f;

    struct Contact {
        btVector3 normal;  // as Bullet wants it: from the second object to the first
        btVector3 point;   // on the second object
        float distance = 0;
    };

    bool SameAsLast(const btCollisionObjectWrapper& round, const btCollisionObjectWrapper& box) {
        return measured_ && round.getCollisionShape() == roundShape_ &&
               box.getCollisionShape() == boxShape_ &&
               std::memcmp(&round.getWorldTransform(), &roundPose_, sizeof roundPose_) == 0 &&
               std::memcmp(&box.getWorldTransform(), &boxPose_, sizeof boxPose_) == 0;
    }

    void Measure(const btCollisionObjectWrapper& round, const btCollisionObjectWrapper& box,
                 bool roundFirst) {
        measured_ = true;
        roundShape_ = round.getCollisionShape();
        boxShape_ = box.getCollisionShape();
        roundPose_ = round.getWorldTransform();
        boxPose_ = box.getWorldTransform();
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
            contact_ = {normal, onBox, distance};
        else
            contact_ = {-normal, onRound, distance};
    }

    btPersistentManifold* manifold_;
    bool measured_ = false;
    const btCollisionShape* roundShape_ = nullptr;
    const btCollisionShape* boxShape_ = nullptr;
    btTransform roundPose_, boxPose_;
    Contact contact_;
};

}  // namespace

btCollisionAlgorithm* RoundBoxCreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
    const btCollisionObjectWrapper* b) {
    const int flags =
        a->getCollisionObject()->getCollisionFlags() | b->getCollisionObject()->getCollisionFlags();
    if (!(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return general_->CreateCollisionAlgorithm(info, a, b);
    // Larger than the dispatcher's pool's blocks, which are sized for Bullet's own
    // algorithms: from Bullet's general memory, which the dispatcher frees it to.
    void* memory = btAlignedAlloc(sizeof(RoundBoxAlgorithm), 16);
    return new (memory) RoundBoxAlgorithm(info, a, b);
}

}  // namespace Engine::PhysicsDetail
