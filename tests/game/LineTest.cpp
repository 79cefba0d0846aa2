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
        line->strokeOrigin = &hero->transform();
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

TEST_F(LineTest, AFingerHeldStillAddsNothingAndTheFirstPointIsMeasuredFromTheHero) {
    struct Case {
        Vector3 hero;
        float pressX;  // where on the hero's start-tap target the finger rests, from its centre
        std::size_t points;
        float distance;
    };
    // The point under the hero's feet is no way at all, wherever the hero stands; a finger
    // resting off its centre takes one point, as far away as it rests.
    const Case cases[] = {
        {{0, 0, 0}, 0, 0, 0.0f},     {{-5, 0, 0}, 0, 0, 0.0f},    {{3, 0, -10}, 0, 0, 0.0f},
        {{-5, 0, 0}, 0.6f, 1, 0.6f}, {{-5, 0, 0}, 0.2f, 0, 0.0f},  // closer than the move threshold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero.x * 100 + c.hero.z * 10 + c.pressX);
        Ground();
        Scene(c.hero);
        Engine::Task<> draw = Draw(*line);
        const Vector3 finger = c.hero + Vector3(c.pressX, 0, 0);
        PressAt(finger);
        Frames(10);
        ReleaseAt(finger);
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
    Frames(1);  // the point under the hero: no way from the hero, dropped
    int moves = 0;
    for (; moves < 40 && !draw.IsCompleted(); ++moves) {
        MoveAt({0, 0, -10 + 1.01f * static_cast<float>(moves + 1)});
        Frames(1);
    }
    ASSERT_TRUE(draw.IsCompleted());
    EXPECT_EQ(moves, 30);  // 29 × 1.01 < 30 <= 30 × 1.01
    EXPECT_EQ(drawn.size(), 30u);
    EXPECT_NEAR(line->Distance.Value(), 30.3f, 1e-3f);
    EXPECT_EQ(ends, 1);

    // A further drag after the end adds nothing.
    MoveAt({0, 0, 15});
    Frames(2);
    EXPECT_EQ(line->rendererPositions.size(), 30u);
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
    EXPECT_NEAR(drawn.back().z, -20 + 0.5f * 51, 1e-3f);  // the hero's own point is none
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
        {-4, 0, 0},  // taken
        {-2, 0, 0},  // taken
        {0, 0, 0},   // over the wall: no ground, the stroke is blocked
        {3, 0, 0},   // beyond the wall: the way back crosses it, refused
        {2, 0, 3},   // beyond the wall again: refused
        {-3, 0, 3},  // clear of the wall: taken, the stroke goes on
        {-3, 0, 4},  // taken
    };
    for (const Vector3& p : path) {
        MoveAt(p);
        Frames(1);
    }
    ReleaseAt(path.back());
    Frames(1);
    ASSERT_TRUE(draw.IsCompleted());
    ExpectPoints(drawn, {{-4, 0, 0}, {-2, 0, 0}, {-3, 0, 3}, {-3, 0, 4}});
    EXPECT_NEAR(line->Distance.Value(), 1 + 2 + std::sqrt(10.0f) + 1, 1e-3f);
}

TEST_F(LineTest, InsideAWalledArenaReturningToAClearPointUnblocksTheStroke) {
    // The arena's own walls lie beyond every point of the stroke: only the way from the last
    // point to the finger counts, never what lies behind the finger.
    struct Case {
        Vector3 back;  // where the finger goes after passing over the middle wall
        bool taken;
    };
    const Case cases[] = {
        {{-3, 0, 3}, true},   // towards the far wall
        {{-3, 0, -3}, true},  // towards the near wall
        {{-6, 0, 0}, true},   // straight back, towards the left wall
        {{3, 0, 0}, false},   // beyond the middle wall: the way back still crosses it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.back.x * 10 + c.back.z);
        std::vector<Engine::GameObject*> made;
        for (float side : {-1.0f, 1.0f}) {
            Engine::GameObject& g = Ground();
            g.transform().SetPosition({side * 51, -0.5f, 0});
            g.GetComponent<Engine::BoxCollider>()->SetSize({100, 1, 100});
            made.push_back(&g);
        }
        made.push_back(&Wall({0, 0.5f, 0}, {2, 3, 100}));  // in the middle, with no ground
        made.push_back(&Wall({0, 0.5f, 20}, {60, 3, 1}));
        made.push_back(&Wall({0, 0.5f, -20}, {60, 3, 1}));
        made.push_back(&Wall({-20, 0.5f, 0}, {1, 3, 60}));
        made.push_back(&Wall({20, 0.5f, 0}, {1, 3, 60}));
        Scene({-5, 0, 0});
        Engine::Task<> draw = Draw(*line);
        PressAt({-5, 0, 0});
        Frames(1);
        for (const Vector3& p : {Vector3{-4, 0, 0}, Vector3{-2, 0, 0}, Vector3{0, 0, 0}, c.back}) {
            MoveAt(p);
            Frames(1);
        }
        ReleaseAt(c.back);
        Frames(1);
        ASSERT_TRUE(draw.IsCompleted());
        ASSERT_FALSE(drawn.empty());
        if (c.taken)
            ExpectPoints({drawn.end() - 3, drawn.end()}, {{-4, 0, 0}, {-2, 0, 0}, c.back});
        else
            ExpectPoints({drawn.end() - 2, drawn.end()}, {{-4, 0, 0}, {-2, 0, 0}});
        made.push_back(&hero->gameObject());
        made.push_back(&line->gameObject());
        for (Engine::GameObject* go : made) Engine::DestroyImmediate(*go);
    }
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
    ASSERT_EQ(drawn.size(), 1u);

    Engine::Task<> start = line->DrawStartAsync();
    PressAt({-5, 0, 0});
    Frames(1);
    ASSERT_TRUE(start.IsCompleted());
    EXPECT_TRUE(line->rendererPositions.empty());
    EXPECT_EQ(line->Distance.Value(), 0.0f);
    EXPECT_EQ(line->lineLenderer->positionCount(), 1);
}
