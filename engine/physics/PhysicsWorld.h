// The world's physics, on Bullet. Made with the world on first use (a collider or body
// joining, or a Physics call). Each fixed step of the frame loop, in order:
//   1. colliders and bodies take their objects' placements (a moved transform moves a
//      static or kinematic collider; on a dynamic body it is a teleport)
//   2. one simulation step of fixedDeltaTime
//   3. dynamic bodies write their pose back to their transforms
//   4. trigger calls, for the overlaps that began or ended in this step
//
// Trigger rules. A pair of colliders overlaps when their shapes touch or intersect and at
// least one of them is a trigger; colliders on the same object, or moving with the same
// body, never pair. When a pair starts overlapping, OnTriggerEnter(other) goes to every
// component of each collider's object — and of its body's object when that is another
// one — disabled components included, so a component may wake itself up in response;
// when it stops, OnTriggerExit(other). Order, the same on every run: all exits of the
// step, then all enters; within each, pairs by the order their colliders joined the
// world (the earlier first, then its partner); for a pair, the earlier collider's object
// is called first, its components in the order they were added.
// A collider that leaves the world (disabled, its object deactivated or destroyed,
// Destroy included, which takes effect at once for physics) loses its pairs silently:
// neither side hears an exit, and no call for it is made after that, even later in the
// same step. Joining again while still overlapping gives a new enter.
//
// Queries (Raycast) see the colliders where their transforms are at the moment of the
// call: with autoSyncTransforms (the default) every query first brings the placements
// up to date. Code that casts many rays in a row without moving anything can turn it off
// and call SyncTransforms itself.
#pragma once

#include <memory>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/WorldSystem.h"

namespace Engine {

class Collider;
class Rigidbody;
class World;

class PhysicsWorld : public WorldSystem {
public:
    static constexpr SystemPlace place = SystemPlace::Physics;

    enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // Units per second squared; default (0, -9.81, 0).
    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);
    // Whether queries see triggers when they do not say (default true).
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    bool autoSyncTransforms() const { return autoSyncTransforms_; }
    void SetAutoSyncTransforms(bool sync) { autoSyncTransforms_ = sync; }
    // Brings every collider and body up to date with its transform now.
    void SyncTransforms();

    // The nearest collider on one of the mask's layers that the ray meets within
    // maxDistance (infinity allowed). A ray that starts inside a collider does not see
    // that collider. Nothing is hit for a zero direction or a distance that is not > 0.
    bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // How many colliders and bodies are in the world, and how many trigger pairs overlap.
    int colliderCount() const;
    int bodyCount() const;
    int triggerPairCount() const;

    void FixedStep(float fixedDeltaTime) override;

    // Engine internals: colliders and bodies join while active and enabled.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void ColliderChanged(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void BodyChanged(Rigidbody& body);

private:
    friend class Rigidbody;
    friend class GroundProbe;
    bool HitsTriggers(QueryTriggerInteraction triggers) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Vector3 gravity_{0, -9.81f, 0};
    bool queriesHitTriggers_ = true;
    bool autoSyncTransforms_ = true;
};

}  // namespace Engine
