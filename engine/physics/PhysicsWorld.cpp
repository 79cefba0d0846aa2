/*
 * Runs a Bullet dynamics world from the engine's transforms, colliders and rigidbodies. Components
 * that join or change mostly just set dirty flags; PrepareStructure then gives each collider a
 * place in a body's compound or an object of its own, and SyncPoses copies the transforms in.
 * FixedStep does both, steps Bullet, writes body poses back and sends trigger calls from the
 * difference between the last step's pairs and this one's. Ray casts do the same preparation
 * first. Bullet objects lead back to their proxies through user index and pointer.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/internal/PhysicsInternals.h"
#include "engine/physics/internal/RoundBoxOverlap.h"
#include "engine/scene/World.h"

namespace Engine {

using namespace PhysicsDetail;

// Looks at the collider, its object and each ancestor, so a collider below a parent that is being
// destroyed already drops out of ray hits and trigger pairs.
bool PhysicsDetail::PendingDestroy(const Collider& c) {
    if (c.IsPendingDestroy()) return true;
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (t->gameObject().IsPendingDestroy()) return true;
    return false;
}

namespace {

// Compares x, y and z and leaves out the vector's fourth scalar, which plays no part in the
// bounds. Zero and minus zero count as different, which costs an extra update and nothing else.
bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0;
}

// The broadphase's doubly linked lists of proxies by the step they were last updated in.
void Unlink(btDbvtProxy* item, btDbvtProxy*& list) {
    // links[0] is the previous proxy and links[1] the next; an item without a previous one is the
    // head, so the list itself must move on.
    if (item->links[0])
        item->links[0]->links[1] = item->links[1];
    else
        list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}
// The item must be unlinked from its old list first, since its links are overwritten here.
void LinkFirst(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

}  // namespace

// Updates the broadphase bounds before a step, with a short cut for standalone colliders that have
// not changed since their last full update.
void PhysicsDetail::DynamicsWorld::updateAabbs() {
    // The cast relies on this world being built with a btDbvtBroadphase.
    auto& tree = *static_cast<btDbvtBroadphase*>(getBroadphase());
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
        // Only standalone colliders remember their bounds; the compounds of moving bodies take the
        // full update below.
        ColliderProxy* p = object->getUserIndex() == ColliderObject && object->isStaticObject()
                               ? static_cast<ColliderProxy*>(object->getUserPointer())
                               : nullptr;
        auto* handle = static_cast<btDbvtProxy*>(object->getBroadphaseHandle());
        // Made from the same pose and shape as the bounds it holds, in the set of moving
        // proxies: setting them again would find them inside its node and only move it
        // to the front of this step's list.
        if (p && p->boundsKnown && handle->stage != btDbvtBroadphase::STAGECOUNT &&
            p->boundsShape == object->getCollisionShape() &&
            std::memcmp(&p->boundsPose, &object->getWorldTransform(), sizeof p->boundsPose) == 0 &&
            SameBits(handle->m_aabbMin, p->boundsMin) &&
            SameBits(handle->m_aabbMax, p->boundsMax)) {
            // Repeats the bookkeeping the broadphase does for a proxy that stays inside its node.
            // The move to the current stage's list matters: Bullet shifts proxies left in an old
            // stage to its fixed set.
            ++tree.m_updates_call;
            Unlink(handle, tree.m_stageRoots[handle->stage]);
            handle->stage = tree.m_stageCurrent;
            LinkFirst(handle, tree.m_stageRoots[tree.m_stageCurrent]);
            continue;
        }
        updateSingleAabb(object);
        if (p) {
            // The bounds are read back from the handle as the broadphase stored them, so a later
            // change to them from elsewhere fails the comparison and brings the full update back.
            p->boundsKnown = true;
            p->boundsPose = object->getWorldTransform();
            p->boundsShape = object->getCollisionShape();
            p->boundsMin = handle->m_aabbMin;
            p->boundsMax = handle->m_aabbMax;
        }
    }
}

namespace {

// Who a Bullet object belongs to, so that an object never pairs with itself.
struct Owner {
    const GameObject* object = nullptr;
    const Rigidbody* body = nullptr;
};

// A standalone collider gives its object and the rigidbody it is attached to, which may be null. A
// body gives just its rigidbody. Anything else has no owner and is never filtered out by
// ownership.
Owner OwnerOf(const btCollisionObject* o) {
    if (o->getUserIndex() == ColliderObject) {
        auto* p = static_cast<const ColliderProxy*>(o->getUserPointer());
        return {&p->collider->gameObject(), p->attached};
    }
    if (o->getUserIndex() == BodyObject)
        return {nullptr, static_cast<const BodyProxy*>(o->getUserPointer())->rb};
    return {};
}

// Decides which broadphase pairs exist at all: both sides must accept each other's group, and they
// must not belong together.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const Owner a = OwnerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Owner b = OwnerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // A trigger on a body's child object is a separate Bullet object but names the same
        // rigidbody as the compound, so the two never meet. The null test keeps two colliders
        // without a body from counting as one owner.
        if (a.body && a.body == b.body) return false;
        // Covers several colliders on one object with no body.
        if (a.object && a.object == b.object) return false;
        return true;
    }
};

// Leaves out centre and rotation, because these can be changed on the existing Bullet object while
// a change of size needs a new shape.
bool SameDimensions(const Collider::WorldShape& a, const Collider::WorldShape& b) {
    return a.kind == b.kind && a.halfExtents.x == b.halfExtents.x &&
           a.halfExtents.y == b.halfExtents.y && a.halfExtents.z == b.halfExtents.z &&
           a.radius == b.radius && a.height == b.height && a.direction == b.direction;
}

// Builds the Bullet shape from sizes already in world units; the pose is set apart from it by the
// caller.
std::unique_ptr<btCollisionShape> MakeShape(const Collider::WorldShape& w) {
    using Kind = Collider::Shape::Kind;
    switch (w.kind) {
        case Kind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(w.halfExtents));
            // Bullet keeps the margin inside the box; a thin box needs a thinner one.
            const float thinnest = std::min({w.halfExtents.x, w.halfExtents.y, w.halfExtents.z});
            // Half extents of 0.5 on each axis keep a margin of 0.04, while a plate with a half
            // extent of 0.01 gets 0.01.
            box->setMargin(std::min(0.04f, thinnest));
            return box;
        }
        case Kind::Sphere:
            return std::make_unique<btSphereShape>(w.radius);
        case Kind::Capsule: {
            // Bullet wants the length between the cap centres, while height includes the caps.
            // Height 2 with radius 0.5 gives 1; height 0.5 with the same radius gives -0.5, which
            // is raised to 0 and leaves a sphere.
            const float cylinder = std::max(0.0f, w.height - 2 * w.radius);
            if (w.direction == 0) return std::make_unique<btCapsuleShapeX>(w.radius, cylinder);
            if (w.direction == 2) return std::make_unique<btCapsuleShapeZ>(w.radius, cylinder);
            return std::make_unique<btCapsuleShape>(w.radius, cylinder);
        }
    }
    return nullptr;
}

// Turns the point into the shape's own frame, where the axes line up with the extents. A point
// exactly on the surface counts as inside.
bool Contains(const Collider::WorldShape& w, const Vector3& point) {
    using Kind = Collider::Shape::Kind;
    const Vector3 local = Quaternion::Inverse(w.rotation) * (point - w.center);
    switch (w.kind) {
        case Kind::Box:
            return std::fabs(local.x) <= w.halfExtents.x && std::fabs(local.y) <= w.halfExtents.y &&
                   std::fabs(local.z) <= w.halfExtents.z;
        case Kind::Sphere:
            return local.sqrMagnitude() <= w.radius * w.radius;
        case Kind::Capsule: {
            const float half = w.height * 0.5f - w.radius;
            Vector3 nearest;
            nearest[w.direction] = std::clamp(local[w.direction], -half, half);
            return (local - nearest).sqrMagnitude() <= w.radius * w.radius;
        }
    }
    return false;
}

btTransform Pose(const Quaternion& rotation, const Vector3& position) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// The child's placement in its body's frame (the body's object, without scale).
btTransform LocalPose(const Collider::WorldShape& w, const Vector3& bodyPosition,
                      const Quaternion& bodyRotation) {
    // Offset and rotation are both turned back by the body's rotation. With an unturned body at
    // (1, 0, 0), a collider centred at (3, 0, 0) sits at (2, 0, 0) in the compound.
    const Quaternion inverse = Quaternion::Inverse(bodyRotation);
    return Pose(inverse * w.rotation, inverse * (w.center - bodyPosition));
}

// A bitwise comparison: any difference at all counts as a change, so a small move is never lost.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// A per-second drag as Bullet's damping, the fraction of velocity lost per second.
float DampingFor(float drag, double dt) {
    // Bullet multiplies velocity by (1 - damping)^dt each step, so this choice divides it by 1 +
    // drag * dt. For drag 1 and a step of 0.02, kept is 1.02^-50, about 0.37, damping is about
    // 0.63, and each step divides the velocity by 1.02.
    if (drag <= 0 || dt <= 0) return 0;
    const double keptPerSecond = std::pow(1.0 + drag * dt, -1.0 / dt);
    return static_cast<float>(std::clamp(1.0 - keptPerSecond, 0.0, 1.0));
}

// Finds the collider behind a Bullet hit or contact. For a body the child index picks from
// children, which RebuildBody keeps in the same order as the compound; an index out of range falls
// back to the first child, and a body without colliders gives null.
ColliderProxy* ProxyAt(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == ColliderObject)
        return static_cast<ColliderProxy*>(o->getUserPointer());
    if (o->getUserIndex() == BodyObject) {
        auto* b = static_cast<BodyProxy*>(o->getUserPointer());
        if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size()))
            return b->children[childIndex];
        return b->children.empty() ? nullptr : b->children.front();
    }
    return nullptr;
}

// The nearest accepted collider along a ray. Bullet's group filter is not used: layers
// are read from the colliders' objects as they are at the time of the query.
class RayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayCallback(const btVector3& from, const btVector3& to, int layerMask, bool hitTriggers,
                Vector3 origin)
        : ClosestRayResultCallback(from, to),
          layerMask_(layerMask),
          hitTriggers_(hitTriggers),
          origin_(origin) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }

    // An early rejection by bounds. A body passes whenever it has colliders, because which of them
    // the ray meets, and so which layer counts, is known only in addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == ColliderObject)
            return Accepts(*static_cast<const ColliderProxy*>(o->getUserPointer()));
        if (o->getUserIndex() == BodyObject)
            return !static_cast<const BodyProxy*>(o->getUserPointer())->children.empty();
        return false;
    }

    // Returning the current closest fraction unchanged ignores a hit without shortening the ray,
    // so a collider behind an ignored one can still be found.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        // For a compound, Bullet passes the child's index in m_triangleIndex; a plain shape comes
        // without shape info and uses 0.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        ColliderProxy* p = ProxyAt(result.m_collisionObject, child);
        // A ray that starts inside a collider does not see it.
        if (!p || !Accepts(*p) || PendingDestroy(*p->collider) || Contains(p->world, origin_))
            return m_closestHitFraction;
        // Each accepted hit shortens the ray through the base class, so the last one stored here
        // is the nearest.
        hit = p;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    ColliderProxy* hit = nullptr;

private:
    bool Accepts(const ColliderProxy& p) const {
        if (p.collider->isTrigger() && !hitTriggers_) return false;
        // With mask 256 and layer 8, the shift gives 1 and the collider is accepted; with layer 7
        // it gives 2, whose lowest bit is 0. The layer must be from 0 to 31.
        return (static_cast<unsigned>(layerMask_) >> p.collider->gameObject().Layer()) & 1u;
    }

    int layerMask_;
    bool hitTriggers_;
    Vector3 origin_;
};

}  // namespace

// ---------------------------------------------------------------- Impl

struct PhysicsWorld::Impl::TriggerEvent {
    // References and not proxy pointers, since a handler may remove either collider while later
    // events still wait.
    Ref<Collider> first, second;  // first joined the world earlier
    // The serials tell a collider that left and joined again from the one the event was about.
    std::uint64_t firstSerial = 0, secondSerial = 0;
    bool enter = false;
};

namespace {

// Bullet's memory (bodies, shapes, broadphase nodes, pair lists) comes from the recycling
// pool, so that bodies made and dropped all the time reuse it. Bullet frees with the
// pointer alone: each block starts with its size.
constexpr std::size_t BlockHeader = alignof(std::max_align_t);

// The header is as long as the strictest basic alignment, so the address handed out is as well
// aligned as the block. With a 16-byte header, a request for 100 bytes takes 116 and returns the
// address 16 bytes in.
void* PhysicsAllocate(std::size_t bytes) {
    auto* block = static_cast<unsigned char*>(RecyclingPool::Allocate(bytes + BlockHeader));
    *reinterpret_cast<std::size_t*>(block) = bytes + BlockHeader;
    return block + BlockHeader;
}

void PhysicsFree(void* p) {
    // Null has no header in front of it to read.
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - BlockHeader;
    RecyclingPool::Free(block, *reinterpret_cast<std::size_t*>(block));
}

// Set once, before the first of Bullet's objects is made (and never changed: a block must
// go back to the allocator it came from).
void RoutePhysicsMemory() {
    // The static initializer runs a single time however many physics worlds are made. The
    // PhysicsWorld constructor calls this before it creates Impl, whose members already allocate
    // through Bullet.
    static const bool routed = [] {
        btAlignedAllocSetCustom(PhysicsAllocate, PhysicsFree);
        return true;
    }();
    (void)routed;
}

}  // namespace

PhysicsWorld::Impl::Impl(World& w) : world(w), filter(std::make_unique<PairFilter>()) {
    // Bullet keeps only the raw pointer, so filter stays owned by Impl.
    dynamics.getPairCache()->setOverlapFilterCallback(filter.get());
    // Triggers meeting boxes (a level's ground and walls) are most of a step's pairs.
    for (const int round : {SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE})
        for (const auto& [first, second] : {std::pair{round, int{BOX_SHAPE_PROXYTYPE}},
                                            std::pair{int{BOX_SHAPE_PROXYTYPE}, round}}) {
            // Each one receives Bullet's own function for the same pair. Both orders are
            // registered, because the dispatcher looks up the two shape types in the order they
            // arrive; pairAlgorithms keeps the functions alive for it.
            pairAlgorithms.push_back(std::make_unique<PhysicsDetail::RoundBoxCreateFunc>(
                configuration.getCollisionAlgorithmCreateFunc(first, second)));
            dispatcher.registerCollisionCreateFunc(first, second, pairAlgorithms.back().get());
        }
    // Push overlapping bodies apart without giving them speed: a landed body then reads
    // as resting at once instead of creeping upwards for a while.
    dynamics.getSolverInfo().m_splitImpulse = true;
    // Bullet measures overlap as a negative distance and splits the impulse below this threshold,
    // so 0 includes shallow overlaps too.
    dynamics.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
}

PhysicsWorld::Impl::~Impl() {
    // Normally empty by now (the world's objects go first); leave nothing dangling anyway.
    for (auto& b : bodies) {
        // Objects leave Bullet's world before the proxies that own them are freed, and the
        // components' back pointers are cleared so that none leads to a freed proxy.
        dynamics.removeRigidBody(b->body.get());
        b->rb->body_ = nullptr;
    }
    // Also reaches kinematic rigidbodies, which have no entry in bodies.
    for (Rigidbody* rb : rigidbodies) rb->physics_ = nullptr;
    for (auto& p : colliders) {
        if (p->object) dynamics.removeCollisionObject(p->object.get());
        p->collider->physics_ = nullptr;
        p->collider->proxy_ = nullptr;
    }
}

// Searches from the collider's own object towards the root and takes the nearest rigidbody that
// has joined this world. Kinematic ones count too; null means the collider belongs to none.
Rigidbody* PhysicsWorld::Impl::FindAttached(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody* found = nullptr;
        t->gameObject().ForEachComponent<Rigidbody>([&](Rigidbody& rb) {
            // The first rigidbody on an object wins; the test on found keeps later ones from
            // replacing it.
            if (!found && rb.physics_ == owner) found = &rb;
        });
        if (found) return found;
    }
    return nullptr;
}

// Remembers whose colliders must look for their body again. The list has a fixed size; once it is
// full, a flag makes PrepareStructure examine every collider instead. Noting the same body twice
// does no harm.
void PhysicsWorld::Impl::NoteBodyChange(const Rigidbody& rb) {
    if (changedBodyCount < changedBodies.size())
        changedBodies[changedBodyCount++] = &rb.transform();
    else
        manyBodiesChanged = true;
}

// Compares addresses only and never reads through changedBodies, so an entry may outlast its
// transform.
bool PhysicsWorld::Impl::UnderChangedBody(const Transform& t) const {
    for (const Transform* at = &t; at; at = at->parent())
        for (std::size_t i = 0; i < changedBodyCount; ++i)
            if (changedBodies[i] == at) return true;
    return false;
}

// Builds pending structure first, so a rigidbody that has just joined already has its Bullet body.
// The result is null for a kinematic or unjoined one.
BodyProxy* PhysicsWorld::Impl::BodyOf(const Rigidbody& rb) {
    PrepareStructure();
    return static_cast<BodyProxy*>(rb.body_);
}

// Brings Bullet's set of objects in line with the joined components: bodies first, then each
// collider's attachment. Costs nothing while no change is pending.
void PhysicsWorld::Impl::PrepareStructure() {
    if (!structureDirty) return;
    structureDirty = false;
    // Makes the next SyncPoses do its full pass even if no transform has changed.
    resync = true;
    // Every joined dynamic body has its Bullet body before colliders look for it.
    for (Rigidbody* rb : rigidbodies)
        if (!rb->isKinematic() && !rb->body_) CreateBody(*rb);
    // The body a collider moves with depends on the transforms along its chain (their
    // parents) and the bodies on them: with neither changed since it was last looked for, it
    // is the one it has (a change of any transform along the chain takes a new, larger
    // number).
    for (auto& owned : colliders) {
        ColliderProxy& p = *owned;
        const Transform& t = p.collider->transform();
        const std::uint64_t version = t.worldVersion();
        if (!manyBodiesChanged && version == p.examinedVersion && (p.object || p.body) &&
            p.builtAsTrigger == p.collider->isTrigger() && !UnderChangedBody(t))
            continue;
        p.examinedVersion = version;
        Rigidbody* rb = FindAttached(*p.collider);
        // Only a solid collider under a dynamic body goes into its compound. Triggers and
        // colliders of kinematic bodies stand alone, yet still remember the rigidbody as attached.
        const bool inBody = rb && !rb->isKinematic() && !p.collider->isTrigger();
        BodyProxy* body = inBody ? static_cast<BodyProxy*>(rb->body_) : nullptr;
        const bool built = p.object || p.body;
        // The search ended at the same body in the same role, so the costly rebuild of the
        // compound is skipped.
        if (built && rb == p.attached && body == p.body &&
            p.builtAsTrigger == p.collider->isTrigger())
            continue;
        // Detach must come first: it takes the collider out of its old body's compound before
        // Attach replaces the shape. For a collider that has just joined it finds nothing to
        // remove.
        Detach(p);
        Attach(p, rb);
    }
    // Cleared only now, because each collider above had to be checked against the list, including
    // the bodies CreateBody added to it.
    changedBodyCount = 0;
    manyBodiesChanged = false;
}

void PhysicsWorld::Impl::CreateBody(Rigidbody& rb) {
    auto owned = std::make_unique<BodyProxy>();
    BodyProxy& b = *owned;
    b.rb = &rb;
    b.compound = std::make_unique<btCompoundShape>();
    // Serves as the only child while the body has no solid collider, so that the compound is not
    // left empty.
    b.placeholder = std::make_unique<btSphereShape>(0.01f);
    b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
    // The inertia given here is provisional; RebuildBody sets the real one. There is no motion
    // state, as poses are copied by SyncPoses and WriteBack.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, b.compound.get(),
                                                  btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(BodyObject);
    // The proxy lives on the heap, so this address stays good when the vector of owners grows.
    b.body->setUserPointer(&b);
    b.body->setSleepingThresholds(0.1f, 0.1f);
    // The component holds its velocity while it has no Bullet body, so motion set earlier or saved
    // by DestroyBody carries on.
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    rb.body_ = &b;
    bodies.push_back(std::move(owned));
    // Colliders below this body may have unchanged transforms; without the note PrepareStructure
    // would skip them and leave them standing alone.
    NoteBodyChange(rb);
    RebuildBody(b);
}

// Fills the compound again from children and puts the body back into the world. Callers change
// children or a child's shape first and then call this.
void PhysicsWorld::Impl::RebuildBody(BodyProxy& b) {
    // Leaving the world drops the pairs and contacts that refer to the old child shapes and
    // indices.
    if (b.body->isInWorld()) dynamics.removeRigidBody(b.body.get());
    const Transform& t = b.rb->transform();
    // The pose is stored as already seen, and the children below are placed relative to it.
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
    const btTransform pose = Pose(b.lastRotation, b.lastPosition);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);

    // Goes from the end, so each removal takes the last child and the remaining indices stay as
    // they are.
    for (int i = b.compound->getNumChildShapes() - 1; i >= 0; --i)
        b.compound->removeChildShapeByIndex(i);
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        ColliderProxy& child = *b.children[i];
        // The compound is empty at this point, so child i of the compound is children[i]. ProxyAt
        // and Place depend on that match.
        child.childIndex = static_cast<int>(i);
        b.compound->addChildShape(LocalPose(child.world, b.lastPosition, b.lastRotation),
                                  child.shape.get());
    }
    const bool empty = b.children.empty();
    if (empty) b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
    b.body->setCollisionShape(b.compound.get());
    // Sets mass and inertia for the new set of shapes before the body joins.
    ApplyBodySettings(b);
    // A body without solid colliders moves but touches nothing.
    dynamics.addRigidBody(b.body.get(), empty ? 0 : DynamicGroup, empty ? 0 : AllGroups);
    ApplyBodySettings(b);  // after joining: adding resets the gravity
    retired.clear();
}

// Copies the component's settings to the Bullet body. Needs the finished compound, because the
// inertia comes from its shape.
void PhysicsWorld::Impl::ApplyBodySettings(BodyProxy& b) {
    const Rigidbody& rb = *b.rb;
    btVector3 inertia(0, 0, 0);
    b.compound->calculateLocalInertia(rb.mass_, inertia);
    b.body->setMassProps(rb.mass_, inertia);
    b.body->updateInertiaTensor();
    // Before the first step no step length is known, so the world's fixed time step stands in.
    const double dt = stepLength > 0 ? stepLength : world.timeSettings().fixedDeltaTime;
    b.body->setDamping(DampingFor(rb.drag_, dt), DampingFor(rb.angularDrag_, dt));
    int flags = b.body->getFlags();
    if (rb.useGravity_) {
        b.body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        // Comes after setMassProps, since Bullet turns the acceleration into a force using the
        // mass.
        b.body->setGravity(ToBt(owner->gravity_));
    } else {
        // The flag keeps Bullet from giving the body the world's gravity when it is added again.
        b.body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::DestroyBody(BodyProxy& b) {
    Rigidbody& rb = *b.rb;
    // Saved on the component before the body goes, so that CreateBody can start from them.
    rb.velocity_ = FromBt(b.body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
    if (b.body->isInWorld()) dynamics.removeRigidBody(b.body.get());
    for (ColliderProxy* child : b.children) {
        // These colliders now have neither a body nor an object, which makes PrepareStructure
        // attach them again.
        child->body = nullptr;
        child->childIndex = -1;
    }
    rb.body_ = nullptr;
    // Frees b, so only rb is used from here on.
    std::erase_if(bodies, [&](const auto& owned) { return owned.get() == &b; });
    structureDirty = true;  // its colliders stand alone now, or join another body
    NoteBodyChange(rb);
}

// Takes a collider out of Bullet, from its own object or from its body's compound, and leaves the
// proxy ready for Attach. Calling it on a proxy that is in neither is harmless.
void PhysicsWorld::Impl::Detach(ColliderProxy& p) {
    if (p.object) {
        dynamics.removeCollisionObject(p.object.get());
        p.object.reset();
    }
    if (BodyProxy* b = p.body) {
        // The proxy must be off the list before the rebuild, or it would be put straight back into
        // the compound.
        std::erase(b->children, &p);
        p.body = nullptr;
        p.childIndex = -1;
        RebuildBody(*b);
    }
    p.attached = nullptr;
    p.placed = false;
}

// Expects a detached proxy. A solid collider under a dynamic rigidbody also needs that rigidbody's
// Bullet body to exist, which PrepareStructure sees to beforehand.
void PhysicsWorld::Impl::Attach(ColliderProxy& p, Rigidbody* rb) {
    Collider& c = *p.collider;
    p.attached = rb;
    p.builtAsTrigger = c.isTrigger();
    // SyncPoses compares this with the current parent to notice a collider that was moved in the
    // hierarchy.
    p.parent = c.transform().parent();
    p.world = c.ComputeWorldShape();
    p.matrix = c.transform().localToWorldMatrix();
    p.shape = MakeShape(p.world);
    p.shapeDirty = false;
    p.placed = true;
    if (rb && !rb->isKinematic() && !c.isTrigger()) {
        auto& b = *static_cast<BodyProxy*>(rb->body_);
        b.children.push_back(&p);
        p.body = &b;
        RebuildBody(b);
    } else {
        AddStandalone(p);
    }
}

void PhysicsWorld::Impl::AddStandalone(ColliderProxy& p) {
    // Place comes back here after a change of size, and then the same object is used again with
    // its new shape.
    if (!p.object) {
        p.object = std::make_unique<btCollisionObject>();
        p.object->setUserIndex(ColliderObject);
        p.object->setUserPointer(&p);
    }
    const bool trigger = p.builtAsTrigger;
    p.object->setCollisionShape(p.shape.get());
    // Static for Bullet even when the transform moves: SyncPoses sets the pose, and the simulation
    // never does. A trigger reports contacts but pushes nothing.
    p.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    p.object->setWorldTransform(Pose(p.world.rotation, p.world.center));
    // Fixed colliders leave their own group out of the mask, so level geometry does not pair with
    // itself; triggers accept every group.
    dynamics.addCollisionObject(p.object.get(), trigger ? TriggerGroup : FixedGroup,
                                trigger ? AllGroups : TriggerGroup | DynamicGroup);
}

// Updates one collider from its transform. Returns false only when a collider inside a body needs
// a new shape, and the caller must then rebuild that body.
bool PhysicsWorld::Impl::Place(ColliderProxy& p) {
    Collider& c = *p.collider;
    // Nothing along the transform's chain changed: the placement stands.
    const std::uint64_t version = c.transform().worldVersion();
    if (p.placed && !p.shapeDirty && version == p.placedVersion) return true;
    p.placedVersion = version;
    const Matrix4x4 m = c.transform().localToWorldMatrix();
    // The version can rise without a real change, for instance when a transform is set to the
    // values it already had.
    if (p.placed && !p.shapeDirty && SameMatrix(m, p.matrix)) return true;
    const Collider::WorldShape w = c.ComputeWorldShape();
    const bool reshape = p.shapeDirty || !SameDimensions(w, p.world);
    p.world = w;
    p.matrix = m;
    p.placed = true;
    p.shapeDirty = false;
    if (p.body) {
        if (reshape) {
            // The compound still points at the old shape, so it is parked in retired and not freed
            // here.
            retired.push_back(std::move(p.shape));
            p.shape = MakeShape(w);
            return false;
        }
        // Relative to the pose last stored for the body, which is why SyncPoses handles bodies
        // before colliders.
        p.body->compound->updateChildTransform(
            p.childIndex, LocalPose(w, p.body->lastPosition, p.body->lastRotation));
        return true;
    }
    if (reshape) {
        // A new shape: leave the world and join again so no pair keeps the old one.
        dynamics.removeCollisionObject(p.object.get());
        p.shape = MakeShape(w);
        AddStandalone(p);
    } else {
        p.object->setWorldTransform(Pose(w.rotation, w.center));
    }
    // Refreshes the bounds at once, so that a ray cast before the next step finds the collider in
    // its new place.
    dynamics.updateSingleAabb(p.object.get());
    return true;
}

// Copies changed transforms into Bullet: parents first, then structure, body poses, collider
// placements and rebuilds. Each stage uses the results of the one before.
void PhysicsWorld::Impl::SyncPoses() {
    // With no pending change and no transform altered since the last pass, there is nothing to
    // walk through.
    if (!structureDirty && !resync && Transform::lastChange() == syncedChange) return;
    // A collider moved to another parent may have come under a body or left one.
    for (auto& owned : colliders)
        if (owned->collider->transform().parent() != owned->parent) {
            owned->parent = owned->collider->transform().parent();
            structureDirty = true;
        }
    PrepareStructure();
    // Bodies first: their colliders are placed relative to them.
    for (auto& owned : bodies) {
        BodyProxy& b = *owned;
        const Transform& t = b.rb->transform();
        if (t.worldVersion() == b.seenVersion) continue;
        b.seenVersion = t.worldVersion();
        const Vector3 position = t.position();
        const Quaternion rotation = t.rotation();
        // An exact comparison with the pose last read or written. What WriteBack stored therefore
        // does not count as a move, while a transform set by other code teleports the body and
        // wakes it; its velocity stays as it is.
        const bool moved = position.x != b.lastPosition.x || position.y != b.lastPosition.y ||
                           position.z != b.lastPosition.z || rotation.x != b.lastRotation.x ||
                           rotation.y != b.lastRotation.y || rotation.z != b.lastRotation.z ||
                           rotation.w != b.lastRotation.w;
        if (!moved) continue;
        b.lastPosition = position;
        b.lastRotation = rotation;
        const btTransform pose = Pose(rotation, position);
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        b.body->activate(true);
        dynamics.updateSingleAabb(b.body.get());
    }
    std::vector<BodyProxy*> rebuild;
    for (auto& owned : colliders)
        if ((owned->object || owned->body) && !Place(*owned)) rebuild.push_back(owned->body);
    // Sorted only to bring equal pointers together: a body with three resized colliders is listed
    // three times but rebuilt once.
    std::sort(rebuild.begin(), rebuild.end());
    rebuild.erase(std::unique(rebuild.begin(), rebuild.end()), rebuild.end());
    for (BodyProxy* b : rebuild) RebuildBody(*b);
    // Children may have shifted inside a compound whose body did not move, so the bounds of each
    // body are refreshed.
    for (auto& owned : bodies)
        if (owned->body->isInWorld()) dynamics.updateSingleAabb(owned->body.get());
    resync = false;
    // Noted last, once everything up to this change has been copied.
    syncedChange = Transform::lastChange();
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& owned : bodies) {
        BodyProxy& b = *owned;
        const btTransform& pose = b.body->getWorldTransform();
        Transform& t = b.rb->transform();
        // Raises the transform's version, so the next SyncPoses looks at the body again, finds the
        // pose equal to the stored one and leaves it alone.
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Read back what the transform holds, so that only a later change counts as a move.
        b.lastPosition = t.position();
        b.lastRotation = t.rotation();
    }
}

// Turns Bullet's contacts into enter and exit events by comparing this step's touching pairs with
// those of the last step. The returned list is reused, so it holds only until the next call.
const PooledVector<PhysicsWorld::Impl::TriggerEvent>& PhysicsWorld::Impl::CollectTriggers() {
    // Working lists kept between steps, so that a step allocates nothing once they have grown.
    PooledVector<Pair>& now = nowScratch;
    PooledVector<Pair>& exits = exitScratch;
    PooledVector<Pair>& enters = enterScratch;
    PooledVector<TriggerEvent>& events = eventScratch;
    now.clear();
    exits.clear();
    enters.clear();
    events.clear();
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (!((a->getCollisionFlags() | b->getCollisionFlags()) &
              btCollisionObject::CF_NO_CONTACT_RESPONSE))
            continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& point = m->getContactPoint(j);
            // Bullet also keeps points for shapes that are near but still apart; only touching or
            // overlapping ones count.
            if (point.getDistance() > 0) continue;
            // The point's index names the child when the object is a body's compound.
            ColliderProxy* pa = ProxyAt(a, point.m_index0);
            ColliderProxy* pb = ProxyAt(b, point.m_index1);
            if (!pa || !pb || pa == pb) continue;
            if (!pa->collider->isTrigger() && !pb->collider->isTrigger()) continue;
            if (PendingDestroy(*pa->collider) || PendingDestroy(*pb->collider)) continue;
            // Puts the earlier joined collider first, so a pair looks the same whichever way round
            // Bullet reports it.
            if (pa->serial > pb->serial) std::swap(pa, pb);
            now.push_back({pa->serial, pb->serial, pa, pb});
        }
        // Points are kept between steps for solid contacts; a trigger's must not linger,
        // or an exit would show several steps late.
        m->clearManifold();
    }
    // set_difference needs sorted input, and several contact points of one pair must shrink to one
    // entry.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    // In the last step's list but not in this one. If the lists are {1-2, 2-3} and then {2-3,
    // 3-4}, 1-2 becomes an exit and 3-4 an enter, while 2-3 gives no event.
    std::set_difference(pairs.begin(), pairs.end(), now.begin(), now.end(),
                        std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), pairs.begin(), pairs.end(),
                        std::back_inserter(enters));
    // Makes this step's list the one to compare with next time, and keeps the old buffer for
    // reuse.
    std::swap(pairs, now);

    // Exits are queued ahead of enters, so within a step a collider hears what it left before what
    // it reached.
    for (const Pair& p : exits) events.push_back({p.pa->collider, p.pb->collider, p.a, p.b, false});
    for (const Pair& p : enters) events.push_back({p.pa->collider, p.pb->collider, p.a, p.b, true});
    return events;
}

namespace {

// Compares addresses without reading through c, to see whether an earlier handler has taken the
// component off its object.
bool Holds(const GameObject& go, const Component* c) {
    for (const auto& owned : go.Components())
        if (owned.get() == c) return true;
    return false;
}

}  // namespace

// Calls the trigger handlers. They may destroy, remove or add components and colliders, so
// validity is tested again before each call instead of once per event.
void PhysicsWorld::Impl::Deliver(const PooledVector<TriggerEvent>& events) {
    PooledVector<Ref<Component>>& receivers = receiverScratch;
    // Still in the world as the same joining, and not on its way out.
    auto joined = [](const Ref<Collider>& ref, std::uint64_t serial) {
        // An event is dropped if the collider is gone, has left the world, has joined again under
        // a new serial or is about to be destroyed.
        const Collider* c = ref.Get();
        const ColliderProxy* p = c ? ProxyOf(*c) : nullptr;
        return p && p->serial == serial && !PendingDestroy(*c);
    };
    for (const TriggerEvent& e : events) {
        auto stillValid = [&] {
            return joined(e.first, e.firstSerial) && joined(e.second, e.secondSerial);
        };
        // Calls the components of `self`'s object, then of its body's object when that is
        // another one; false once either collider has left the world.
        auto callSide = [&](const Ref<Collider>& selfRef, const Ref<Collider>& otherRef) {
            Collider& self = *selfRef;
            Ref<GameObject> objects[2] = {&self.gameObject(), nullptr};
            Rigidbody* rb = ProxyOf(self)->attached;
            if (rb && &rb->gameObject() != &self.gameObject()) objects[1] = &rb->gameObject();
            for (const Ref<GameObject>& target : objects) {
                if (!target) continue;
                receivers.clear();
                // A copy of the list, because a handler that adds or removes components would
                // upset a loop over the object's own.
                for (const auto& owned : target->Components()) receivers.emplace_back(owned.get());
                for (const Ref<Component>& r : receivers) {
                    // Once either collider has gone, the remaining components on this side are not
                    // called.
                    if (!stillValid()) return false;
                    Component* c = r.Get();
                    if (!c || !target || c->IsPendingDestroy() || !Holds(*target, c)) continue;
                    // Disabled components hear contacts too; ones not yet awake do not.
                    if (c->enabled() && !c->isActiveAndEnabled()) continue;
                    if (e.enter)
                        c->OnTriggerEnter(*otherRef);
                    else
                        c->OnTriggerExit(*otherRef);
                }
            }
            return true;
        };
        // The collider that joined the world earlier has its side called first.
        if (stillValid() && callSide(e.first, e.second)) callSide(e.second, e.first);
    }
}

float PhysicsWorld::Impl::RayLength(const Vector3& origin, float maxDistance) const {
    // Bullet needs a finite segment: no hit lies beyond the far corner of the world's bounds.
    btVector3 low, high;
    broadphase.getBroadphaseAabb(low, high);
    float reach = 0;
    // The three bits of corner choose low or high for x, y and z: corner 5 is binary 101, so high
    // x, low y and high z.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p{corner & 1 ? high.x() : low.x(), corner & 2 ? high.y() : low.y(),
                        corner & 4 ? high.z() : low.z()};
        reach = std::max(reach, Vector3::Distance(p, origin));
    }
    // With bounds from (0, 0, 0) to (3, 4, 0) and the origin at (0, 0, 0), reach is 5: an infinite
    // distance becomes 6, and a distance of 2 stays 2. The extra 1 keeps the far edge within the
    // segment.
    return std::min(maxDistance, reach + 1.0f);
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world)
    : impl_((RoutePhysicsMemory(), std::make_unique<Impl>(world))) {
    // Must be set before a body is made, because FindAttached and ApplyBodySettings both read it.
    impl_->owner = this;
    impl_->dynamics.setGravity(ToBt(gravity_));
}

// Defined here, where Impl is a complete type and can be deleted.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    // Stored before the loop, since ApplyBodySettings takes the gravity from this field.
    gravity_ = gravity;
    impl_->dynamics.setGravity(ToBt(gravity));
    // Bullet leaves sleeping bodies alone; every body should feel the change.
    for (auto& b : impl_->bodies) {
        impl_->ApplyBodySettings(*b);
        b->body->activate(true);
    }
}

void PhysicsWorld::SyncTransforms() {
    impl_->PrepareStructure();
    impl_->SyncPoses();
}

// Finds the nearest collider that passes the layer mask and the trigger setting. On a miss it
// returns false and leaves the hit untouched.
bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    const Vector3 origin = ray.origin();
    const Vector3 direction = ray.direction();
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (!(maxDistance > 0) || direction.sqrMagnitude() == 0) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return false;
    Impl& s = *impl_;
    s.PrepareStructure();
    // Without automatic syncing the ray meets colliders where they were last placed, but those
    // that joined or left since are already taken into account.
    if (autoSyncTransforms_) s.SyncPoses();
    if (s.colliders.empty()) return false;

    const float length = s.RayLength(origin, maxDistance);
    const bool hitTriggers = HitsTriggers(triggers);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction * length);
    RayCallback callback(from, to, layerMask, hitTriggers, origin);
    s.dynamics.rayTest(from, to, callback);
    if (!callback.hasHit() || !callback.hit) return false;
    if (hit) {
        // The fraction runs along the shortened ray and not along maxDistance: with a length of 6,
        // a fraction of 0.5 is a distance of 3.
        const float distance = callback.m_closestHitFraction * length;
        *hit = RaycastHit(origin + direction * distance,
                          FromBt(callback.m_hitNormalWorld).normalized(), distance,
                          callback.hit->collider);
    }
    return true;
}

// An explicit choice by the caller overrides the world's setting; only UseGlobal reads it.
bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction triggers) const {
    return triggers == QueryTriggerInteraction::UseGlobal
               ? queriesHitTriggers_
               : triggers == QueryTriggerInteraction::Collide;
}

int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}
// Counts joined rigidbodies, including kinematic ones that have no Bullet body.
int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->rigidbodies.size());
}
// Pairs touching at the last step, less those of colliders removed since.
int PhysicsWorld::triggerPairCount() const {
    return static_cast<int>(impl_->pairs.size());
}

// Advances the world by one step. Zero substeps make Bullet take exactly one step of the given
// length, without interpolating poses.
void PhysicsWorld::FixedStep(float fixedDeltaTime) {
    Impl& s = *impl_;
    if (fixedDeltaTime != s.stepLength) {
        // Drag is per second; Bullet's damping depends on the step it is applied over.
        s.stepLength = fixedDeltaTime;
        for (auto& b : s.bodies) s.ApplyBodySettings(*b);
    }
    // 1. Placements from the transforms.
    s.PrepareStructure();
    // Has to come before the simulation: WriteBack later overwrites the transforms of dynamic
    // bodies, and a move not copied in by then would be lost.
    s.SyncPoses();
    // 2. One simulation step.
    s.dynamics.stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    // 3. Dynamic bodies' poses back to their transforms.
    s.WriteBack();
    // 4. Trigger calls; pairs are valid during the calls only.
    s.Deliver(s.CollectTriggers());
}

void PhysicsWorld::Add(Collider& collider) {
    // Joining twice is ignored, so a collider has at most one proxy.
    if (collider.physics_) return;
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->collider = &collider;
    // Grows with each joining, so it gives both the order within a pair and a way to recognise a
    // later joining of the same collider.
    proxy->serial = impl_->nextSerial++;
    collider.physics_ = this;
    collider.proxy_ = proxy.get();
    impl_->colliders.push_back(std::move(proxy));
    // The Bullet object is made later in PrepareStructure, so many colliders added together need
    // only one pass.
    impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Collider& collider) {
    auto* p = static_cast<ColliderProxy*>(collider.proxy_);
    if (!p) return;
    Impl& s = *impl_;
    s.Detach(*p);
    // Pairs hold plain proxy pointers, so they go before the proxy is freed below. No exit call
    // follows for them.
    std::erase_if(s.pairs, [&](const Impl::Pair& pair) { return pair.pa == p || pair.pb == p; });
    collider.physics_ = nullptr;
    collider.proxy_ = nullptr;
    std::erase_if(s.colliders, [&](const auto& owned) { return owned.get() == p; });
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    auto* p = static_cast<ColliderProxy*>(collider.proxy_);
    if (!p) return;
    // Changing to or from a trigger moves the collider between compound and standalone object, so
    // it must be attached again; any other change only needs a new placement.
    if (collider.isTrigger() != p->builtAsTrigger) {
        impl_->structureDirty = true;
    } else {
        p->shapeDirty = true;
        // No transform has changed, so without this SyncPoses would return early and keep the old
        // shape.
        impl_->resync = true;
    }
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body.physics_) return;
    body.physics_ = this;
    impl_->rigidbodies.push_back(&body);
    impl_->structureDirty = true;
    // Makes the colliders below look for their body again although their own transforms have not
    // changed.
    impl_->NoteBodyChange(body);
}

void PhysicsWorld::Remove(Rigidbody& body) {
    if (body.physics_ != this) return;
    Impl& s = *impl_;
    // A kinematic rigidbody has no Bullet body, so there may be nothing to destroy.
    if (auto* b = static_cast<BodyProxy*>(body.body_)) s.DestroyBody(*b);
    std::erase(s.rigidbodies, &body);
    body.physics_ = nullptr;
    // Set here as well for that kinematic case, whose standalone colliders still name this
    // rigidbody as attached.
    s.structureDirty = true;
    s.NoteBodyChange(body);
}

void PhysicsWorld::BodyChanged(Rigidbody& body) {
    if (body.physics_ != this) return;
    Impl& s = *impl_;
    s.NoteBodyChange(body);  // looked at only when the structure is looked at again
    auto* b = static_cast<BodyProxy*>(body.body_);
    // Turning kinematic drops the Bullet body at once, and its colliders stand alone from the next
    // PrepareStructure on.
    if (body.isKinematic() && b) {
        s.DestroyBody(*b);
    } else if (!body.isKinematic() && !b) {
        // Turning dynamic only marks the structure; PrepareStructure makes the body and gathers
        // its colliders.
        s.structureDirty = true;
    } else if (b) {
        s.ApplyBodySettings(*b);
        // A sleeping body would otherwise not react to its new settings until something touched
        // it.
        b->body->activate(true);
    }
}

}  // namespace Engine
