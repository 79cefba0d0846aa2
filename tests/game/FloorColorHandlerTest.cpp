#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/render/MeshRenderer.h"
#include "game/FloorColorHandler.h"
#include "support/WorldFixture.h"

using namespace Engine;
using Z_Game::Scripts::FloorColorHandler;

namespace {

class FloorColorHandlerTest : public Testing::WorldFixture {
protected:
    FloorColorHandler& Handler(int materialCount) {
        auto& floor = Create("Floor").AddComponent<MeshRenderer>();
        auto& handler = Create("FloorColor").AddComponent<FloorColorHandler>();
        handler.floor = &floor;
        for (int i = 0; i < materialCount; ++i) handler.materials.push_back(std::make_shared<Material>());
        return handler;
    }
};

TEST_F(FloorColorHandlerTest, LevelsCycleThroughTheMaterials) {
    FloorColorHandler& handler = Handler(3);
    const int expected[] = {0, 1, 2, 0, 1};
    for (int level = 0; level < 5; ++level) {
        handler.StartLevel(level);
        EXPECT_EQ(handler.floor->sharedMaterial(), handler.materials[expected[level]]) << "level " << level;
    }
    handler.StartLevel(3001);
    EXPECT_EQ(handler.floor->sharedMaterial(), handler.materials[1]);
}

TEST_F(FloorColorHandlerTest, NoMaterialOrANegativeLevelIsRefusedAndTheFloorKept) {
    FloorColorHandler& empty = Handler(0);
    auto kept = std::make_shared<Material>();
    empty.floor->SetSharedMaterial(kept);
    EXPECT_THROW(empty.StartLevel(0), std::out_of_range);
    EXPECT_EQ(empty.floor->sharedMaterial(), kept);

    FloorColorHandler& some = Handler(2);
    some.floor->SetSharedMaterial(kept);
    EXPECT_THROW(some.StartLevel(-1), std::out_of_range);
    EXPECT_EQ(some.floor->sharedMaterial(), kept);
}

}  // namespace
