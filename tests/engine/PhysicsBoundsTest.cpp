/*
 * Checks that the engine's DynamicsWorld, which leaves out bounds updates for unmoved fixed
 * colliders, cannot be told from a plain Bullet world by its broadphase. Worlds drives both sides
 * through the same adds, moves and detection passes, and State turns each broadphase into a list
 * of plain numbers that can be compared directly. The comparison covers order as well as content,
 * because the order of pairs can affect the order in which later collision work is done. Bullet's
 * own headers and broadphase members are used here, so the test depends on their layout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/internal/PhysicsInternals.h"

namespace {

using namespace Engine::PhysicsDetail;

// Two Bullet worlds with the same fixed boxes, one updating every object's bounds at every
// step as Bullet does, the other skipping the unmoved ones: after every step both
// broadphases hold the same pairs in the same order, every proxy in the same stage list at
// the same place, and the same update count.
class Worlds {
public:
    // One complete Bullet setup. The world keeps pointers to the members above it, and members are
    // destroyed in reverse order, so those must stay declared before the world.
    struct Side {
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher{&configuration};
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        std::unique_ptr<btDiscreteDynamicsWorld> world;
        std::vector<std::unique_ptr<btCollisionObject>> objects;
    };
    Side plain, skipping;
    // Held by pointer so that a proxy keeps its address when the vector grows; the collision
    // objects store that address.
    std::vector<std::unique_ptr<ColliderProxy>> proxies;  // the skipping side's colliders
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};

    Worlds() {
        plain.world = std::make_unique<btDiscreteDynamicsWorld>(
            &plain.dispatcher, &plain.broadphase, &plain.solver, &plain.configuration);
        skipping.world = std::make_unique<DynamicsWorld>(&skipping.dispatcher, &skipping.broadphase,
                                                         &skipping.solver, &skipping.configuration);
    }
    // The destructor body runs before any member is destroyed, so the objects leave their worlds
    // while the worlds, the shared shape and the proxies still exist.
    ~Worlds() {
        for (Side* side : {&plain, &skipping})
            for (auto& o : side->objects) side->world->removeCollisionObject(o.get());
    }
    void Add(const btVector3& at) {
        for (Side* side : {&plain, &skipping}) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&box);
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
            // Only this side's objects carry the index and pointer that mark them as engine
            // colliders. They are set before the object is added, so the world sees them from the
            // start.
            if (side == &skipping) {
                proxies.push_back(std::make_unique<ColliderProxy>());
                o->setUserIndex(ColliderObject);
                o->setUserPointer(proxies.back().get());
            }
            // The mask -1 has every bit set, so the boxes pass each other's filter. Bullet's
            // default for static objects keeps them from pairing with each other, which would
            // leave no pairs to compare.
            side->world->addCollisionObject(o.get(), 1, -1);  // fixed boxes that pair
            side->objects.push_back(std::move(o));
        }
    }
    void Move(std::size_t i, const btVector3& to) {
        for (Side* side : {&plain, &skipping})
            side->objects[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), to));
    }
    void Step() {
        // Runs collision detection alone, without integrating motion, so objects change place only
        // through Move.
        for (Side* side : {&plain, &skipping}) side->world->performDiscreteCollisionDetection();
    }
    // Each side's state by object number.
    static std::vector<int> State(const Side& side) {
        // The two sides have different proxy addresses, so each proxy is translated to its
        // object's index. A proxy that belongs to no object gives -1.
        auto number = [&](const btBroadphaseProxy* p) {
            for (std::size_t i = 0; i < side.objects.size(); ++i)
                if (side.objects[i]->getBroadphaseHandle() == p) return static_cast<int>(i);
            return -1;
        };
        std::vector<int> state;
        const btBroadphasePairArray& pairs = const_cast<btDbvtBroadphase&>(side.broadphase)
                                                 .getOverlappingPairCache()
                                                 ->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            state.push_back(number(pairs[i].m_pProxy0));
            state.push_back(number(pairs[i].m_pProxy1));
        }
        // The negative markers cannot be mistaken for object numbers. They keep list boundaries
        // visible: without them, a proxy moving from the end of one list to the start of the next
        // would leave the sequence unchanged.
        state.push_back(-100);
        // The bound is inclusive because Bullet keeps one more list after its STAGECOUNT dynamic
        // stages, for proxies that have settled.
        for (int stage = 0; stage <= btDbvtBroadphase::STAGECOUNT; ++stage) {
            for (const btDbvtProxy* p = side.broadphase.m_stageRoots[stage]; p; p = p->links[1])
                state.push_back(number(p));
            state.push_back(-200 - stage);
        }
        // The current stage and the update counters must agree too, so skipped objects have to be
        // counted as if they had been updated.
        state.push_back(side.broadphase.m_stageCurrent);
        state.push_back(static_cast<int>(side.broadphase.m_updates_call));
        state.push_back(static_cast<int>(side.broadphase.m_updates_done));
        return state;
    }
};

TEST(PhysicsBoundsTest, SkippingUnmovedFixedCollidersLeavesTheBroadphaseAsUpdatingThemDoes) {
    Worlds w;
    // A grid of 4 by 3 unit boxes, one unit apart, so that neighbours touch and form pairs. Box 7,
    // for example, stands at (3, 0, 1).
    for (int i = 0; i < 12; ++i)
        w.Add(btVector3(static_cast<float>(i % 4), 0, static_cast<float>(i / 4)));
    struct Step {
        int moved;  // -1: none
        btVector3 to;
    };
    // The moves cover a small lift and return (box 3), a trip far away that breaks all pairs and
    // back (box 7), a transform written without any change (box 0) and a slight shift (box 5). The
    // idle steps between them give proxies time to move on through the stage lists.
    const Step steps[] = {
        {-1, {}},       {-1, {}},          {3, {3, 0.5f, 0}}, {-1, {}},
        {3, {3, 0, 0}}, {7, {9, 0, 9}},    {-1, {}},          {7, {3, 0, 1}},
        {0, {0, 0, 0}}, {5, {1.2f, 0, 1}}, {-1, {}},          {-1, {}},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        if (step.moved >= 0) w.Move(static_cast<std::size_t>(step.moved), step.to);
        w.Step();
        // Stops at the first difference, since later steps would only show its consequences.
        ASSERT_EQ(Worlds::State(w.plain), Worlds::State(w.skipping));
    }
}

}  // namespace
