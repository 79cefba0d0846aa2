/*
 * Checks which renderers and lights the world's registry lists, and how a line stores its points
 * and works out its bounds. The registry is asked again after each change, since enabling,
 * activating and destroying objects all alter what it lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"
#include "support/WorldFixture.h"

using Engine::LineRenderer;
using Engine::Renderer;
using Engine::Vector3;

namespace {

class RenderRendererTest : public Testing::WorldFixture {
protected:
    Engine::RenderRegistry& registry() { return world().System<Engine::RenderRegistry>(); }
    // Looks for the renderer by address, so it tells apart two renderers with equal settings.
    bool Listed(Renderer& r) {
        const auto& list = registry().Renderers();
        return std::find(list.begin(), list.end(), &r) != list.end();
    }
};

}  // namespace

TEST_F(RenderRendererTest, TheRegistryListsEnabledRenderersAndLightsOnActiveObjects) {
    auto& floor = Create("floor").AddComponent<Engine::MeshRenderer>();
    auto& path = Create("path").AddComponent<LineRenderer>();
    auto& sun = Create("sun").AddComponent<Engine::Light>();
    EXPECT_EQ(registry().Renderers(), (std::vector<Renderer*>{&floor, &path}));
    EXPECT_EQ(registry().Lights().size(), 1u);

    path.SetEnabled(false);
    EXPECT_FALSE(Listed(path));
    path.SetEnabled(true);
    floor.gameObject().SetActive(false);
    EXPECT_FALSE(Listed(floor));
    EXPECT_TRUE(Listed(path));
    sun.SetEnabled(false);
    EXPECT_TRUE(registry().Lights().empty());

    Engine::Destroy(path.gameObject());
    EXPECT_TRUE(Listed(path));  // until the end of the frame
    Frames(1);
    // The path is now gone and the floor's object is still inactive, so nothing is left to list.
    EXPECT_TRUE(registry().Renderers().empty());
}

TEST_F(RenderRendererTest, ALineKeepsItsPointsAndRefusesIndicesOutsideThem) {
    auto& line = Create("path").AddComponent<LineRenderer>();
    line.SetPositions(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 2}});
    // Growing the line appends points at the origin, and shrinking it cuts from the end.
    line.SetPositionCount(4);
    EXPECT_EQ(line.GetPosition(2), Vector3(1, 0, 2));  // the first points are kept
    EXPECT_EQ(line.GetPosition(3), Vector3::zero);
    line.SetPosition(3, {-1, 0, 2});
    line.SetPositionCount(2);
    EXPECT_EQ(line.positionCount(), 2);
    // With two points left, 2 is the first index out of range, even though a point stood there
    // before.
    EXPECT_THROW(line.SetPosition(2, Vector3::one), std::out_of_range);
    EXPECT_THROW((void)line.GetPosition(-1), std::out_of_range);
    EXPECT_THROW(line.SetPositionCount(-1), std::out_of_range);
    line.SetPositionCount(0);
    EXPECT_THROW((void)line.GetPosition(0), std::out_of_range);
}

TEST_F(RenderRendererTest, ALinesBoundsCoverItsPointsAndWidthInEitherSpace) {
    auto& line = Create("path").AddComponent<LineRenderer>();
    line.transform().SetPosition({10, 0, 0});
    line.SetPositions(std::vector<Vector3>{{0, 0, 0}, {2, 0, 4}});
    line.SetStartWidth(0.2f);
    line.SetEndWidth(0.5f);
    auto b = line.bounds();
    // The box grows on each side by half the wider end, 0.5 / 2 = 0.25. The points are in world
    // space here, so the object's x of 10 plays no part.
    EXPECT_NEAR(b.min().x, -0.25f, 1e-5f);
    EXPECT_NEAR(b.max().z, 4.25f, 1e-5f);
    line.SetUseWorldSpace(false);  // the points move with the object
    b = line.bounds();
    // The points now start from the object's position: 10 - 0.25 = 9.75 on one side and 10 + 2 +
    // 0.25 = 12.25 on the other.
    EXPECT_NEAR(b.min().x, 9.75f, 1e-5f);
    EXPECT_NEAR(b.max().x, 12.25f, 1e-5f);
}
