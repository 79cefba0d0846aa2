/*
 * Ties a collider's life to the physics world and turns its local shape into world space. Enabling
 * registers it, disabling or destruction removes it, and changes in between are passed on only
 * while physics_ is set. ComputeWorldShape() asks the subclass for LocalShape() and applies the
 * transform; bounds() builds on that result, so both reflect the transform at the time of the
 * call.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace Engine {

namespace {
Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
}  // namespace

Collider::~Collider() {
    // OnDisable has already left the world in every normal path; this is the safety net.
    if (physics_) physics_->Remove(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    // An unchanged flag returns early, which spares the physics world a needless update.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // While unregistered there is nobody to tell; the setting is already stored, and LocalShape()
    // reads it when next asked.
    if (physics_) physics_->ColliderChanged(*this);
}

void Collider::OnEnable() {
    gameObject().world().System<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

// Walks from the collider's own object up to the root. A disabled body does not end the search:
// the next one on the object, or one on a parent, can still be found.
Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = &transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Collider::WorldShape Collider::ComputeWorldShape() const {
    const Shape local = LocalShape();
    const Transform& t = transform();
    // Mirrored objects have negative scales, which would otherwise give negative extents and
    // radii.
    const Vector3 scale = Abs(t.lossyScale());
    WorldShape w;
    w.kind = local.kind;
    w.center = t.localToWorldMatrix().MultiplyPoint3x4(local.center);
    w.rotation = t.rotation();
    switch (local.kind) {
        case Shape::Kind::Box:
            w.halfExtents = Vector3::Scale(local.size, scale) * 0.5f;
            break;
        case Shape::Kind::Sphere:
            w.radius = local.radius * std::max({scale.x, scale.y, scale.z});
            break;
        case Shape::Kind::Capsule: {
            const int axis = std::clamp(local.direction, 0, 2);
            const float along = scale[axis];
            // The two axes other than the long one, wrapping round: for y (1) these are z (2) and
            // x (0). With radius 0.5, height 2 and scale (3, 1, 2), across is 3, the radius 1.5,
            // and the height rises from 2 to 3, making a sphere.
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            w.direction = axis;
            w.radius = local.radius * across;
            w.height = std::max(local.height * along, 2 * w.radius);
            break;
        }
    }
    return w;
}

Bounds Collider::bounds() const {
    const WorldShape w = ComputeWorldShape();
    Vector3 extents;
    switch (w.kind) {
        case Shape::Kind::Box: {
            // The box's rotated axes, each contributing its absolute projection.
            const Vector3 ax = Abs(w.rotation * Vector3(w.halfExtents.x, 0, 0));
            const Vector3 ay = Abs(w.rotation * Vector3(0, w.halfExtents.y, 0));
            const Vector3 az = Abs(w.rotation * Vector3(0, 0, w.halfExtents.z));
            // A cube with half extents of 1 turned 45° about z reaches 0.71 + 0.71 = 1.41 along x
            // and y, and still 1 along z.
            extents = ax + ay + az;
            break;
        }
        case Shape::Kind::Sphere:
            extents = Vector3(w.radius, w.radius, w.radius);
            break;
        case Shape::Kind::Capsule: {
            Vector3 axis;
            // Half the segment between the cap centres, never negative since the height is at
            // least twice the radius. Height 2 and radius 0.5 give 0.5; adding the radius back
            // after rotation reaches 1 along the axis.
            axis[w.direction] = w.height * 0.5f - w.radius;
            extents = Abs(w.rotation * axis) + Vector3(w.radius, w.radius, w.radius);
            break;
        }
    }
    return Bounds(w.center, extents * 2.0f);
}

}  // namespace Engine
