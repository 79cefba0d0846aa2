/*
 * Checks that a template's position is taken as an offset from the parent it is instantiated
 * under, and as a world position when the parent is null.
 */
#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/resources/GameObjectTemplate.h"
#include "game/GameUtilities.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

class GameUtilitiesTest : public Testing::WorldFixture {};

TEST_F(GameUtilitiesTest, ATemplateIsInstantiatedUnderItsParentPlacedRelativeToIt) {
    RegisterEngineTypes();
    auto tmpl = GameObjectTemplate::FromText(R"({"name": "Barrel", "position": [1, 0, 2]})", "Prefabs/Barrel.json");
    Transform& parent = Create("Level").transform();
    parent.SetPosition({10, 0, 0});
    GameObject& barrel = GameUtilities::InstantiateTemplate(*tmpl, &parent);
    EXPECT_EQ(barrel.transform().parent(), &parent);
    // The parent's x of 10 plus the template's 1 gives 11; keeping the template's world position
    // would give 1.
    EXPECT_EQ(barrel.transform().position(), Vector3(11, 0, 2));
    EXPECT_EQ(GameUtilities::InstantiateTemplate(*tmpl, nullptr).transform().position(), Vector3(1, 0, 2));
}

}  // namespace
