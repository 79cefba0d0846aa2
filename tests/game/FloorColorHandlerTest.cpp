/*
 * Checks which material a floor's renderer shares after a level starts. A helper builds a floor
 * and a handler in a fixture world, and the tests then call StartLevel with in-range, wrapping,
 * negative and extreme indexes. With no materials the call must throw and leave the floor's
 * material alone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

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
        for (int i = 0; i < materialCount; ++i)
            handler.materials.push_back(std::make_shared<Material>());
        return handler;
    }
};

TEST_F(FloorColorHandlerTest, LevelsCycleThroughTheMaterials) {
    FloorColorHandler& handler = Handler(3);
    const int expected[] = {0, 1, 2, 0, 1};
    for (int level = 0; level < 5; ++level) {
        handler.StartLevel(level);
        EXPECT_EQ(handler.floor->sharedMaterial(), handler.materials[expected[level]])
            << "level " << level;
    }
    // 3001 is 1000 full rounds of three plus 1, so the second material is due.
    handler.StartLevel(3001);
    EXPECT_EQ(handler.floor->sharedMaterial(), handler.materials[1]);
}

TEST_F(FloorColorHandlerTest, NoMaterialIsRefusedAndTheFloorKept) {
    FloorColorHandler& empty = Handler(0);
    // A material of its own lets the last check tell an untouched floor from one cleared before
    // the throw.
    auto kept = std::make_shared<Material>();
    empty.floor->SetSharedMaterial(kept);
    EXPECT_THROW(empty.StartLevel(0), std::out_of_range);
    EXPECT_EQ(empty.floor->sharedMaterial(), kept);
}

// Every int the store may hold gives a floor: negatives count as no level won.
TEST_F(FloorColorHandlerTest, AnyLevelIndexPicksAMaterial) {
    FloorColorHandler& handler = Handler(3);
    // Plain % would turn -13 into -1, outside the list, and a wrapped modulo would give 2; the
    // expected 0 rules out both. INT_MAX leaves 1 when divided by 3.
    const std::pair<int, int> cases[] = {
        {std::numeric_limits<int>::min(), 0}, {-13, 0}, {-1, 0}, {0, 0}, {12, 0}, {13, 1},
        {std::numeric_limits<int>::max(), 1}};
    for (const auto& [level, material] : cases) {
        handler.StartLevel(level);
        EXPECT_EQ(handler.floor->sharedMaterial(),
                  handler.materials[static_cast<std::size_t>(material)])
            << "level " << level;
    }
}

}  // namespace
