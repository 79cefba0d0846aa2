/*
 * Describes the physics components to the ComponentRegistry as named properties, each bound to a
 * getter and a setter of the component. Settings therefore go through the same setters that code
 * calls, not straight into fields. The three collider shapes build on the Collider entry, while
 * Rigidbody stands by itself.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/ComponentRegistry.h"

namespace Engine {

void RegisterPhysicsTypes() {
    // Comes first, because the shapes below name Collider as their base. What they share, enabled
    // and isTrigger, is listed here once.
    ComponentRegistry::Register<Collider>("Collider")
        .Property("enabled", &Component::enabled, &Component::SetEnabled)
        .Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
    ComponentRegistry::Register<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Property("center", &BoxCollider::center, &BoxCollider::SetCenter)
        .Property("size", &BoxCollider::size, &BoxCollider::SetSize);
    ComponentRegistry::Register<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Property("center", &SphereCollider::center, &SphereCollider::SetCenter)
        .Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
    // The direction is an axis index: the physics world builds the capsule along X for 0 and along
    // Z for 2, and otherwise along Y.
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Property("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter)
        .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
    // Has no Base entry, so it lists enabled itself.
    ComponentRegistry::Register<Rigidbody>("Rigidbody")
        .Property("enabled", &Component::enabled, &Component::SetEnabled)
        .Property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
        .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
        .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
}

}  // namespace Engine
