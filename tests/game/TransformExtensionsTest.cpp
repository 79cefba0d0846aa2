/*
 * Checks that both ways of destroying a Transform's children take whole subtrees and spare the
 * parent. The deferred way needs a frame to pass before the objects are gone, while the immediate
 * way shows its result at once.
 */
#include <gtest/gtest.h>

#include "engine/scene/Ref.h"
#include "game/TransformExtensions.h"
#include "support/WorldFixture.h"

using namespace Engine;
using Game::TransformExtensions;

namespace {

class TransformExtensionsTest : public Testing::WorldFixture {};

TEST_F(TransformExtensionsTest, EveryChildGoesWithItsOwnChildrenAndTheParentStays) {
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "immediate" : "deferred");
        Transform& parent = Create("Parent").transform();
        // A Ref tests false once its object has been destroyed, so it can still be asked
        // afterwards, where a plain reference would dangle.
        Ref<GameObject> a = &Create("A", &parent);
        Ref<GameObject> b = &Create("B", &parent);
        // Hangs below B, not the parent, so it vanishes only if destruction reaches deeper levels.
        Ref<GameObject> grandchild = &Create("B1", &b->transform());
        if (immediate) {
            TransformExtensions::DestroyChildrenImmediate(parent);
        } else {
            TransformExtensions::DestroyChildren(parent);
            EXPECT_TRUE(a);  // until the end of the frame
            Frames(1);
        }
        EXPECT_FALSE(a);
        EXPECT_FALSE(b);
        EXPECT_FALSE(grandchild);
        EXPECT_EQ(parent.childCount(), 0);
    }
}

TEST_F(TransformExtensionsTest, AnObjectWithoutChildrenIsLeftAsItIs) {
    Transform& lone = Create("Lone").transform();
    TransformExtensions::DestroyChildren(lone);
    TransformExtensions::DestroyChildrenImmediate(lone);
    Frames(1);
    EXPECT_TRUE(lone.gameObject().activeSelf());
    EXPECT_EQ(lone.childCount(), 0);
}

}  // namespace
