#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameplayTestScene.h"
#include "game/Line.h"

using Engine::Vector3;

namespace {

class LineTest : public GameplayTesting::SceneTest {
protected:
    // Awaits a stroke's start and end as the level does, and keeps a copy of the points.
    Engine::Task<> Draw(Line& l) {
        co_await l.DrawStartAsync();
        Line::Points& points = co_await l.DrawEndAsync();
        yielded = &points;
        drawn = points;
    }

    Line& Scene(Vector3 heroAt, float maxStamina = 30) {
        hero = &Hero(heroAt);
        line = &MakeLine();
        auto parameter = std::make_shared<GameParameter>();
        parameter->MaxStamina = maxStamina;
        line->gameParameter = parameter;
        line->StartDrawStream().Subscribe([this] { ++starts; }).AddTo(*line);
        line->EndDrawStream().Subscribe([this] { ++ends; }).AddTo(*line);
        return *line;
    }

    Player* hero = nullptr;
    Line* line = nullptr;
    int starts = 0;
    int ends = 0;
    const Line::Points* yielded = nullptr;
    Line::Points drawn;
};

void ExpectPoints(const Line::Points& actual, const std::vector<Vector3>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << "point " << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-3f) << "point " << i;
    }
}

}  // namespace

TEST_F(LineTest, APressThatMissesTheHeroIsIgnoredAndTheWaitGoesOn) {
    Ground();
    Scene({-5, 0, 0});
    Engine::Task<> start = line->DrawStartAsync();

    PressAt({5, 0, 5});
    Frames(3);
    EXPECT_FALSE(start.IsCompleted());
    ReleaseAt({5, 0, 5});
    Frames(2);
    EXPECT_FALSE(start.IsCompleted());
    EXPECT_EQ(starts, 0);

    PressAt({-5, 0, 0});
    Frames(1);
    EXPECT_TRUE(start.IsCompleted());
    EXPECT_EQ(starts, 1);
}

TEST_F(LineTest, AFingerHeldStillAddsNothingAndTheFirstPointIsMeasuredFromTheOrigin) {
    struct Case {
        Vector3 hero;
        std::size_t points;
        float distance;
    };
    // The point under the hero counts from the world origin: at the origin it is too close.
    for (const Case& c : {Case{{0, 0, 0}, 0, 0.0f}, Case{{-5, 0, 0}, 1, 5.0f}}) {
        SCOPED_TRACE(c.hero.x);
        Ground();
        Scene(c.hero);
        Engine::Task<> draw = Draw(*line);
        PressAt(c.hero);
        Frames(10);
        ReleaseAt(c.hero);
        Frames(1);
        ASSERT_TRUE(draw.IsCompleted());
        EXPECT_EQ(drawn.size(), c.points);
        EXPECT_NEAR(line->Distance.Value(), c.distance, 1e-3f);
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(ends, 1);
        // What the stroke yields is the component's own list, not a copy.
        EXPECT_EQ(yielded, &line->rendererPositions);
        Engine::DestroyImmediate(hero->gameObject());
        Engine::DestroyImmediate(line->gameObject());
        starts = ends = 0;
    }
}

TEST_F(LineTest, TheStrokeEndsWhenItsLengthReachesTheStaminaWithTheFingerStillDown) {
    Ground();
    Scene({0, 0, -10}, 30);
    Engine::Task<> draw = Draw(*line);
    PressAt({0, 0, -10});
    Frames(1);  // the point under the hero: 10 from the origin
    int moves = 0;
    for (; moves < 40 && !draw.IsCompleted(); ++moves) {
        MoveAt({0, 0, -10 + 1.01f * static_cast<float>(moves + 1)});
        Frames(1);
    }
    ASSERT_TRUE(draw.IsCompleted());
    EXPECT_EQ(moves, 20);  // 10 + 19 × 1.01 < 30 <= 10 + 20 × 1.01
    EXPECT_EQ(drawn.size(), 21u);
    EXPECT_NEAR(line->Distance.Value(), 30.2f, 1e-3f);
    EXPECT_EQ(ends, 1);

    // A further drag after the end adds nothing.
    MoveAt({0, 0, 15});
    Frames(2);
    EXPECT_EQ(line->rendererPositions.size(), 21u);
}

TEST_F(LineTest, The51stPointIsStillTakenAndNoLaterOne) {
    Ground();
    Scene({0, 0, -20}, 1000);
    line->maxLinePosCount = 50;
    Engine::Task<> draw = Draw(*line);
    PressAt({0, 0, -20});
    Frames(1);
    for (int i = 1; i <= 70; ++i) {
        MoveAt({0, 0, -20 + 0.5f * static_cast<float>(i)});
        Frames(1);
    }
    EXPECT_FALSE(draw.IsCompleted());  // the stroke goes on without points
    ReleaseAt({0, 0, 15});
    Frames(1);
    ASSERT_TRUE(draw.IsCompleted());
    ASSERT_EQ(drawn.size(), 51u);
    EXPECT_NEAR(drawn.back().z, -20 + 0.5f * 50, 1e-3f);
    ASSERT_EQ(line->lineLenderer->positionCount(), 51);
    EXPECT_NEAR(line->lineLenderer->GetPosition(50).z, drawn.back().z, 1e-6f);
}

TEST_F(LineTest, AWallBlocksTheStrokeUntilTheWayBackFromTheLastPointIsClear) {
    // Ground on both sides of a gap in which a wall stands.
    for (float side : {-1.0f, 1.0f}) {
        Engine::GameObject& g = Ground();
        g.transform().SetPosition({side * 51, -0.5f, 0});
        g.GetComponent<Engine::BoxCollider>()->SetSize({100, 1, 100});
    }
    Wall({0, 0.5f, 0}, {2, 3, 100});
    Scene({-5, 0, 0});
    Engine::Task<> draw = Draw(*line);
    PressAt({-5, 0, 0});
    Frames(1);
    const std::vector<Vector3> path = {
        {-4, 0, 0},     // taken
        {-2, 0, 0},     // taken
        {0, 0, 0},      // over the wall: no ground, the stroke is blocked
        {3, 0, 0},      // beyond the wall: the way back crosses it, refused
        {-1.5f, 0, 0},  // on the near side, but the way on from the last point meets the wall
        {-3, 0, 3},     // clear of the wall: taken, the stroke goes on
        {-3, 0, 4},     // taken
    };
    for (const Vector3& p : path) {
        MoveAt(p);
        Frames(1);
    }
    ReleaseAt(path.back());
    Frames(1);
    ASSERT_TRUE(draw.IsCompleted());
    ExpectPoints(drawn, {{-5, 0, 0}, {-4, 0, 0}, {-2, 0, 0}, {-3, 0, 3}, {-3, 0, 4}});
    EXPECT_NEAR(line->Distance.Value(), 5 + 1 + 2 + std::sqrt(10.0f) + 1, 1e-3f);
}

TEST_F(LineTest, ANewStrokeStartsAfreshButTheLineKeepsTheOldOneUntilItsFirstPoint) {
    Ground();
    Scene({-5, 0, 0});
    Engine::Task<> first = Draw(*line);
    PressAt({-5, 0, 0});
    Frames(1);
    MoveAt({-5, 0, 3});
    Frames(1);
    ReleaseAt({-5, 0, 3});
    Frames(1);
    ASSERT_TRUE(first.IsCompleted());
    ASSERT_EQ(drawn.size(), 2u);

    Engine::Task<> start = line->DrawStartAsync();
    PressAt({-5, 0, 0});
    Frames(1);
    ASSERT_TRUE(start.IsCompleted());
    EXPECT_TRUE(line->rendererPositions.empty());
    EXPECT_EQ(line->Distance.Value(), 0.0f);
    EXPECT_EQ(line->lineLenderer->positionCount(), 2);
}
