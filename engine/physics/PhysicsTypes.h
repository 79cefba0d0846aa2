// Registers the physics components' template settings with the component registry:
// BoxCollider, SphereCollider, CapsuleCollider and Rigidbody. Call once at start-up;
// repeating is harmless.
#pragma once

namespace Engine {

void RegisterPhysicsTypes();

}  // namespace Engine
