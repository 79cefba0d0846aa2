#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/SwordTrajectory.h"
#include "support/Near.h"
#include "support/WorldFixture.h"

using namespace Engine;

using Support::IsNear;

namespace {

constexpr float nearTolerance = 1e-4f;

// A ribbon object at (10, 0, 0) and a blade whose tip sits one unit above its root; the
// clock is the test's, moved on by hand.
class SwordTrajectoryTest : public Testing::WorldFixture {
protected:
    SwordTrajectoryTest()
        : trail(Create("Trail").AddComponent<SwordTrajectory>()),
          tip(Create("Tip").transform()),
          root(Create("Root").transform()) {
        trail.transform().SetPosition({10, 0, 0});
        trail.meshFilter = &trail.gameObject().AddComponent<MeshFilter>();
        trail.renderer = &trail.gameObject().AddComponent<MeshRenderer>();
        trail.SetClock([this] { return now; });
    }

    void Start(int capacity, float timeRange, float timeStep) {
        trail.pointCapacity = capacity;
        trail.timeRange = timeRange;
        trail.timeStep = timeStep;
        trail.ManualStart(material, tip, root);
    }
    // The blade at world x = 10 + x, then one sample `seconds` later than the last.
    void Sample(float x, double seconds) {
        now += std::chrono::duration_cast<SwordTrajectory::Ticks>(std::chrono::duration<double>(seconds));
        tip.SetPosition({10 + x, 1, 0});
        root.SetPosition({10 + x, 0, 0});
        trail.ManualUpdate(1.0f / 60, tip, root);
    }

    SwordTrajectory& trail;
    Transform& tip;
    Transform& root;
    std::shared_ptr<Material> material = std::make_shared<Material>();
    SwordTrajectory::DateTime now{};
};

TEST_F(SwordTrajectoryTest, BelowTwoPointsItKeepsOnlyTheMaterialAndDrawsNothing) {
    Start(1, 0.5f, 0.125f);
    EXPECT_EQ(trail.bladeMaterial, material);
    Sample(0, 0.1);
    EXPECT_EQ(trail.mesh, nullptr);
    EXPECT_EQ(trail.meshFilter->sharedMesh(), nullptr);
    EXPECT_TRUE(trail.vertices.empty());
}

TEST_F(SwordTrajectoryTest, TheFirstSampleFillsTheRingSoEveryCrossSectionCollapsesOntoTheOrigin) {
    Start(4, 0.5f, 0.125f);
    ASSERT_NE(trail.mesh, nullptr);
    EXPECT_EQ(trail.mesh->name(), "SwordTrajectory");
    EXPECT_EQ(trail.meshFilter->sharedMesh(), trail.mesh);
    EXPECT_EQ(trail.renderer->sharedMaterial(), material);

    Sample(3, 0);
    // Cross-sections at −0.5, −0.375, −0.25, −0.125 and the newest at 0.
    ASSERT_EQ(trail.mesh->vertexCount(), 10);
    for (const Vector3& v : trail.mesh->vertices()) EXPECT_THAT(v, IsNear(Vector3::zero, 0));
    EXPECT_EQ(trail.mesh->indexCount(), 4 * 4 * 3);
    EXPECT_EQ(trail.pointIndex, 1);
}

TEST_F(SwordTrajectoryTest, ARangeOfZeroOrLessGivesOnlyTheNewestPair) {
    for (float range : {0.0f, -1.0f}) {
        SCOPED_TRACE(testing::Message() << "time range " << range);
        Start(3, range, 0.125f);
        Sample(0, 0);
        Sample(1, 0.125);
        const auto& v = trail.mesh->vertices();
        ASSERT_EQ(v.size(), 2u);
        EXPECT_THAT(v[0], IsNear(Vector3{1, 1, 0}, nearTolerance));  // tip, local to the ribbon
        EXPECT_THAT(v[1], IsNear(Vector3{1, 0, 0}, nearTolerance));  // root
        EXPECT_EQ(trail.mesh->indexCount(), 0);
    }
}

TEST_F(SwordTrajectoryTest, TwoCrossSectionsAreJoinedByFourTrianglesInBothWindings) {
    Start(3, 0.125f, 0.125f);
    Sample(0, 0);
    Sample(1, 0.125);
    ASSERT_EQ(trail.mesh->vertexCount(), 4);
    EXPECT_EQ(trail.mesh->GetIndices(0), (std::vector<int>{0, 1, 2, 2, 1, 0, 2, 1, 3, 3, 1, 2}));
}

// The blade moves one unit a second along x and is sampled every eighth of a second, more
// often than the ring holds: the ribbon covers the last half second, from where the blade
// was then to exactly where it is now.
TEST_F(SwordTrajectoryTest, TheRibbonRunsFromTimeRangeBeforeTheNewestSampleToIt) {
    Start(9, 0.5f, 0.125f);
    float x = 0;
    Sample(x, 0);
    for (int i = 0; i < 20; ++i) Sample(x += 0.125f, 0.125);
    const float newest = x;  // 2.5, the ring holding 1.5 … 2.5

    const auto& v = trail.mesh->vertices();
    ASSERT_EQ(v.size(), 10u);  // sections at −0.5, −0.375, −0.25, −0.125 and 0 from the newest
    EXPECT_THAT(v[0],
                IsNear(Vector3{newest - 0.5f, 1, 0},
                       nearTolerance));  // mid-history the curve follows the blade's even motion
    EXPECT_THAT(v[1], IsNear(Vector3{newest - 0.5f, 0, 0}, nearTolerance));
    for (std::size_t i = 2; i < v.size(); ++i) {
        EXPECT_GT(v[i].x, v[i - 2].x) << "vertex " << i;
        EXPECT_NEAR(v[i].y, i % 2 == 0 ? 1 : 0, 1e-5f) << "vertex " << i;  // tip, root, tip, …
    }
    EXPECT_EQ(v[8], Vector3(newest, 1, 0));
    EXPECT_EQ(v[9], Vector3(newest, 0, 0));
    EXPECT_EQ(trail.mesh->indexCount(), 4 * 12);
}

TEST_F(SwordTrajectoryTest, AShortHistoryPilesItsEarlyCrossSectionsOnTheOldestSample) {
    Start(4, 1.0f, 0.25f);
    Sample(0, 0);
    Sample(0.5f, 0.25);  // the ring still holds three copies of the first sample
    const auto& v = trail.mesh->vertices();
    ASSERT_EQ(v.size(), 10u);
    EXPECT_THAT(v[0], IsNear(Vector3{0, 1, 0}, nearTolerance));
    EXPECT_THAT(v[2], IsNear(Vector3{0, 1, 0}, nearTolerance));
    EXPECT_THAT(v[4], IsNear(Vector3{0, 1, 0}, nearTolerance));
    EXPECT_THAT(v[6], IsNear(Vector3{0, 1, 0}, nearTolerance));
    EXPECT_EQ(v[8], Vector3(0.5f, 1, 0));
}

TEST_F(SwordTrajectoryTest, AStepThatIsNotPositiveIsRefusedAndLeavesItInert) {
    for (float step : {0.0f, -0.1f}) {
        trail.pointCapacity = 4;
        trail.timeRange = 0.5f;
        trail.timeStep = step;
        EXPECT_THROW(trail.ManualStart(material, tip, root), std::invalid_argument);
        trail.ManualUpdate(0, tip, root);
        EXPECT_TRUE(trail.vertices.empty());
    }
}

}  // namespace
