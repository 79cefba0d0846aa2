// A collider: the volume an object occupies for ray casts, trigger volumes and contacts,
// in world units. It takes part while it is enabled on an active object, and follows its
// object's transform — position, rotation and scale (a scale stretches the shape; a
// sphere takes the largest axis, a capsule's radius the larger of its two cross axes).
//
// A solid collider blocks rigid bodies; a trigger (isTrigger) lets everything through
// and reports overlaps instead: OnTriggerEnter/Exit(other) on the components of both
// objects, after the physics step in which the overlap starts or ends (PhysicsWorld.h
// has the rules). Without a Rigidbody on its object or a parent a collider is static:
// it is moved by moving its transform.
#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    // The shape in the object's own space, before scale.
    struct Shape {
        enum class Kind { Box, Sphere, Capsule };
        Kind kind = Kind::Box;
        Vector3 center;
        Vector3 size;       // box: full size along each local axis
        float radius = 0;   // sphere, capsule
        float height = 0;   // capsule: end to end, caps included
        int direction = 1;  // capsule: its long axis, 0 = x, 1 = y, 2 = z
    };
    // The shape placed in the world, scale applied.
    struct WorldShape {
        Shape::Kind kind = Shape::Kind::Box;
        Vector3 center;
        Quaternion rotation;
        Vector3 halfExtents;  // box
        float radius = 0;     // sphere, capsule
        float height = 0;     // capsule, never below 2 × radius
        int direction = 1;    // capsule
    };

    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // The world-space box around the shape, as the transform places it now.
    Bounds bounds() const;
    // The rigid body this collider moves with: the nearest enabled Rigidbody on its
    // object or a parent (kinematic or not); null for a static collider.
    Rigidbody* attachedRigidbody() const;

    virtual Shape LocalShape() const = 0;
    WorldShape ComputeWorldShape() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Tells the physics world that a setting of the shape changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    PhysicsWorld* physics_ = nullptr;  // set while registered
    void* proxy_ = nullptr;            // the physics world's record of this collider
};

}  // namespace Engine
