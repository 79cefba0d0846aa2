// Inside the physics world: the Bullet objects behind colliders and bodies. Included by
// the physics sources only; nothing outside engine/physics sees Bullet.
//
// Every collider has a proxy. A trigger, or a solid collider that no dynamic body
// carries, is a Bullet collision object of its own that follows the collider's
// transform. The solid colliders of a dynamic body are the children of that body's
// compound shape instead, placed relative to the body's object.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/RecyclingPool.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine::PhysicsDetail {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// Broadphase groups: fixed solids never pair with each other, which keeps a level's
// ground and walls from filling the pair cache.
constexpr int FixedGroup = 1;
constexpr int TriggerGroup = 2;
constexpr int DynamicGroup = 4;
constexpr int AllGroups = FixedGroup | TriggerGroup | DynamicGroup;

// What a Bullet object's user index says it stands for.
enum ObjectKind : int { ColliderObject = 1, BodyObject = 2 };

struct BodyProxy;

// The collider or one of its parents is on its way out: queries and triggers skip it.
bool PendingDestroy(const Collider& c);

// Bullet's world with its bounds update for fixed colliders that did not move: every object's
// bounds are set again at every step, which for an unmoved one changes nothing but its place
// in the broadphase's lists of recently updated objects. Here such an object only takes that
// place, as the update would give it, without its bounds being made again.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
};

struct ColliderProxy : PoolAllocated<ColliderProxy> {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;       // join order: trigger calls follow it
    Rigidbody* attached = nullptr;  // the enabled body it moves with, kinematic or not
    BodyProxy* body = nullptr;      // the dynamic body whose compound holds it
    int childIndex = -1;            // its place in that compound
    bool builtAsTrigger = false;
    const Transform* parent = nullptr;  // when attached: a new parent may mean a new body
    // Its transform's worldVersion() when its body was last looked for: while no transform
    // along its chain changes (nor any body joins, leaves or changes), the answer stands.
    std::uint64_t examinedVersion = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // when it stands alone
    // The placement last given to Bullet, to skip work when nothing moved.
    bool placed = false;
    bool shapeDirty = true;
    std::uint64_t placedVersion = 0;  // the transform's worldVersion() when last placed
    Matrix4x4 matrix;
    Collider::WorldShape world;
    // What its bounds in the broadphase were last made from, when it stands alone and fixed.
    bool boundsKnown = false;
    btTransform boundsPose;
    const btCollisionShape* boundsShape = nullptr;
    btVector3 boundsMin, boundsMax;
};

struct BodyProxy : PoolAllocated<BodyProxy> {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape>
        placeholder;  // the compound's only child when it has no colliders
    PooledVector<ColliderProxy*> children;
    std::unique_ptr<btRigidBody> body;
    // The object's pose as last synced or written back: a different one is a teleport.
    Vector3 lastPosition;
    Quaternion lastRotation;
    std::uint64_t seenVersion = 0;  // the transform's worldVersion() when last compared
};

// Bullet keeps pools of contact manifolds and pair algorithms, written through when made:
// 4,096 of each by default (4 MB). A level has a few hundred pairs at most (273 in 40 levels
// played); beyond the pools' room Bullet takes memory through the engine's allocator.
inline btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

}  // namespace Engine::PhysicsDetail

namespace Engine {

struct PhysicsWorld::Impl {
    explicit Impl(World& w);
    ~Impl();

    // Re-attaches colliders after bodies, colliders or settings changed; cheap when
    // nothing did.
    void PrepareStructure();
    void SyncPoses();
    void WriteBack();
    struct TriggerEvent;
    const PooledVector<TriggerEvent>& CollectTriggers();
    void Deliver(const PooledVector<TriggerEvent>& events);

    PhysicsDetail::BodyProxy* BodyOf(const Rigidbody& rb);
    void ApplyBodySettings(PhysicsDetail::BodyProxy& b);
    void RebuildBody(PhysicsDetail::BodyProxy& b);
    void DestroyBody(PhysicsDetail::BodyProxy& b);
    void CreateBody(Rigidbody& rb);
    void Detach(PhysicsDetail::ColliderProxy& p);
    void Attach(PhysicsDetail::ColliderProxy& p, Rigidbody* rb);
    void AddStandalone(PhysicsDetail::ColliderProxy& p);
    // Brings one collider up to date with its transform; false when its body must be rebuilt.
    bool Place(PhysicsDetail::ColliderProxy& p);
    Rigidbody* FindAttached(const Collider& c) const;
    // How far a ray from `origin` is followed: maxDistance, or just past the world's bounds.
    float RayLength(const Vector3& origin, float maxDistance) const;
    static PhysicsDetail::ColliderProxy* ProxyOf(const Collider& c) {
        return static_cast<PhysicsDetail::ColliderProxy*>(c.proxy_);
    }

    World& world;
    PhysicsWorld* owner = nullptr;
    // Declared before the Bullet world, which must go first.
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> pairAlgorithms;
    btDefaultCollisionConfiguration configuration{PhysicsDetail::PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PhysicsDetail::DynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};

    PooledVector<std::unique_ptr<PhysicsDetail::ColliderProxy>> colliders;  // in join order
    PooledVector<Rigidbody*> rigidbodies;                                   // joined, in join order
    PooledVector<std::unique_ptr<PhysicsDetail::BodyProxy>> bodies;         // dynamic ones
    std::uint64_t nextSerial = 1;
    bool structureDirty = false;
    // The objects of the bodies that joined, left, were made or changed kind since the last
    // structure pass: the colliders at or below them look for their body again (all of them
    // when more changed than are kept here).
    std::array<const Transform*, 16> changedBodies{};
    std::size_t changedBodyCount = 0;
    bool manyBodiesChanged = false;
    void NoteBodyChange(const Rigidbody& rb);
    bool UnderChangedBody(const Transform& t) const;  // t or a transform above it
    // Colliders were rebuilt or their settings changed since the last sync; and the last
    // change of any transform that sync saw: with neither new, a sync has nothing to do.
    bool resync = false;
    std::uint64_t syncedChange = ~std::uint64_t{0};
    float stepLength = 0;  // of the last step, seconds
    // Shapes replaced since the last rebuild of their body: its compound may still point at them.
    std::vector<std::unique_ptr<btCollisionShape>> retired;

    struct Pair {
        std::uint64_t a = 0, b = 0;  // serials, a < b
        PhysicsDetail::ColliderProxy* pa = nullptr;
        PhysicsDetail::ColliderProxy* pb = nullptr;
        auto operator<=>(const Pair& o) const { return a != o.a ? a <=> o.a : b <=> o.b; }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };
    PooledVector<Pair> pairs;  // overlapping now, sorted
    PooledVector<Pair> nowScratch, exitScratch, enterScratch;
    PooledVector<TriggerEvent> eventScratch;
    PooledVector<Ref<Component>> receiverScratch;
};

}  // namespace Engine
