/*
 * Runs the tweens that drive a transform or a fader (paths, turns, moves, scales and fades) and
 * reads the object back after a number of frames. Sixty frames make a second, so a duration of
 * 0.25 is 15 frames. Some tests keep the returned handle to ask for the tween's state; others drop
 * it, and the tween runs on without it. From is the exception to stepping: it writes the start
 * value at once, before a frame has run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/async/Task.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TweenExtensions.h"
#include "support/Near.h"
#include "support/WorldFixture.h"

using namespace Engine;

using Support::IsNear;

namespace {

class TweenExtensionsTest : public Testing::WorldFixture {};

constexpr float nearTolerance = 1e-3f;

// Like the hero's run: three legs at one unit a second on the fixed step, linear, looking
// 5% ahead. The legs' lengths are whole numbers of fixed steps, so the steps land on the points.
TEST_F(TweenExtensionsTest, APathTweenReachesEachPointInOrderFacingAlongThePath) {
    struct Case {
        PathMode mode;
        float rise;  // height of the second and third points
        Vector3 firstLegFacing;
    };
    // With a rise of 1.5 the first leg is sqrt(1.5 * 1.5 + 2 * 2) = 2.5 long, so its direction (0,
    // 1.5, 2) becomes (0, 0.6, 0.8), and it takes a whole 150 frames.
    const Case cases[] = {
        {PathMode::Full3D, 0.0f, Vector3::forward},
        {PathMode::Full3D, 1.5f, Vector3(0, 0.6f, 0.8f)},
        {PathMode::TopDown2D, 1.5f, Vector3::forward},  // stays upright while climbing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "top-down " << (c.mode == PathMode::TopDown2D) << " rise " << c.rise);
        World w;
        Transform& hero = w.CreateGameObject("Hero").transform();
        const std::vector<Vector3> points = {{0, c.rise, 2}, {2, c.rise, 2}, {2, c.rise, 0}};
        const float firstLeg = Vector3(0, c.rise, 2).magnitude();
        // The other two legs are 2 units each. The total of 6 or 6.5 also serves as the duration,
        // which is what makes the speed one unit a second.
        const float length = firstLeg + 4.0f;
        auto t = DOPath(hero, points, length, PathType::Linear, c.mode)
                     .SetEase(Ease::Linear)
                     .SetUpdate(UpdateType::Fixed)
                     .SetLookAt(0.05f);
        // -1 stands for not reached yet, so that only the first frame near a point is recorded.
        std::vector<int> reachedAt(points.size(), -1);
        std::vector<Vector3> facing;
        // The longest path needs 390 frames; the limit ends the loop should the tween never
        // finish.
        for (int frame = 1; t.IsActive() && frame <= 1000; ++frame) {
            w.Step();
            for (std::size_t i = 0; i < points.size(); ++i)
                if (reachedAt[i] < 0 && Vector3::Distance(hero.position(), points[i]) < 1e-3f)
                    reachedAt[i] = frame;
            facing.push_back(hero.forward());
        }
        EXPECT_EQ(t.State(), TweenState::Completed);
        for (std::size_t i = 0; i < points.size(); ++i) EXPECT_GT(reachedAt[i], 0) << "point " << i;
        EXPECT_TRUE(std::is_sorted(reachedAt.begin(), reachedAt.end()));
        // is_sorted accepts equal frames, so this rules out the first two points being reached
        // together.
        EXPECT_LT(reachedAt[0], reachedAt[1]);
        EXPECT_EQ(reachedAt[0], Mathf::RoundToInt(firstLeg * 60));
        EXPECT_EQ(reachedAt[2], Mathf::RoundToInt(length * 60));
        EXPECT_THAT(hero.position(), IsNear(points.back(), nearTolerance));

        // Facing in the middle of each leg (a unit a second: frame = distance along * 60).
        auto facingAt = [&](float along) {
            // Entry 0 was taken after frame 1, so this reads one frame late, which makes no
            // difference in the middle of a straight leg.
            return facing[static_cast<std::size_t>(along * 60.0f)];
        };
        // Looking 5% ahead means about 0.3 units, and each sample is at least a unit short of the
        // next corner, so the point looked at is still on the same leg.
        EXPECT_THAT(facingAt(firstLeg / 2), IsNear(c.firstLegFacing, 2e-2f));
        EXPECT_THAT(facingAt(firstLeg + 1.0f), IsNear(Vector3::right, 2e-2f));
        EXPECT_THAT(facingAt(firstLeg + 3.0f), IsNear(Vector3::back, 2e-2f));
        EXPECT_THAT(hero.forward(),
                    IsNear(Vector3::back, 2e-2f));  // keeps the last leg's facing at the end
    }
}

TEST_F(TweenExtensionsTest, ASpeedBasedPathTakesItsLengthOverTheSpeed) {
    Transform& t = Create("Runner").transform();
    t.SetPosition({1, 0, 0});
    // Speed-based, the 2.0f is a speed and not a duration. The length counts from where the runner
    // stands: 3 units to the first point and 2 to the second, so 5 / 2 = 2.5 seconds, or 150
    // frames.
    auto tween = DOPath(t, {{1, 0, 3}, {3, 0, 3}}, 2.0f)
                     .SetSpeedBased()
                     .SetEase(Ease::Linear);  // 5 units at 2/s
    Frames(149);
    EXPECT_TRUE(tween.IsActive());
    Frames(1);
    EXPECT_EQ(tween.State(), TweenState::Completed);
    EXPECT_NEAR(tween.Duration(), 2.5f, 1e-5f);
    EXPECT_THAT(t.position(), IsNear(Vector3{3, 0, 3}, nearTolerance));
}

TEST_F(TweenExtensionsTest, AnEmptyPathEndsAtOnceAndLeavesTheObjectWhereItStands) {
    Transform& t = Create("Runner").transform();
    t.SetPosition({1, 2, 3});
    t.SetRotation(Quaternion::Euler(0, 40, 0));
    const float distance = 0.0f, speed = 0.1f;
    // Comes to a duration of 0 with no points, so there is neither a length to travel nor a
    // direction to look in, although looking ahead is switched on.
    auto tween = DOPath(t, {}, distance * speed).SetUpdate(UpdateType::Fixed).SetLookAt(0.05f);
    std::optional<TweenState> ended;
    // The closure is a temporary that is gone after this statement, while the coroutine may still
    // be suspended. So the lambda captures nothing and takes the handle as a parameter, which is
    // kept in the coroutine's frame.
    auto waiter = [](Tweener tw, std::optional<TweenState>& e) -> Task<void> { e = co_await tw; }(
                                                                   tween, ended);
    // More than one frame, since a frame can pass without a fixed step.
    Frames(3);
    EXPECT_EQ(ended, TweenState::Completed);
    EXPECT_THAT(t.position(), IsNear(Vector3{1, 2, 3}, nearTolerance));
    EXPECT_EQ(t.rotation(), Quaternion::Euler(0, 40, 0));
}

TEST_F(TweenExtensionsTest, LookAtTurnsTowardAPointWithinItsAxisConstraint) {
    struct Case {
        AxisConstraint axis;
        Vector3 towards;
        Vector3 startEuler;
        Vector3 endForward;
    };
    // The enemies stand at the origin, so the target is also the direction to face: (0, 5, 5)
    // normalises to about (0, 0.71, 0.71).
    const Case cases[] = {
        {AxisConstraint::None, {5, 0, 0}, {0, 0, 0}, Vector3::right},
        {AxisConstraint::None, {0, 5, 5}, {0, 0, 0}, Vector3(0, 1, 1).normalized()},
        {AxisConstraint::Y,
         {0, 5, -5},
         {0, 90, 0},
         Vector3::back},  // yaw only: the target's height is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << static_cast<int>(c.axis));
        Transform& enemy = Create("Enemy").transform();
        enemy.SetEulerAngles(c.startEuler);
        auto t = DOLookAt(enemy, c.towards, 0.25f, c.axis, Vector3::up);
        // One frame short of the 15 that a quarter second takes.
        Frames(14);
        EXPECT_TRUE(t.IsActive());
        Frames(1);
        EXPECT_EQ(t.State(), TweenState::Completed);
        EXPECT_THAT(enemy.forward(), IsNear(c.endForward, nearTolerance));
    }
}

TEST_F(TweenExtensionsTest, RotateTakesTheShorterWayRound) {
    Transform& t = Create("Turner").transform();
    t.SetEulerAngles({0, 350, 0});
    DORotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(30);
    // From 350 to 10 is 20 degrees by way of 0, so halfway the object is unturned; the long way
    // round it would be at 180.
    EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::identity), 0.0f, 0.5f);
    Frames(30);
    EXPECT_EQ(t.rotation(), Quaternion::Euler(0, 10, 0));
}

TEST_F(TweenExtensionsTest, MoveAndLocalMoveWorkInTheirOwnSpaces) {
    Transform& parent = Create("Parent").transform();
    parent.SetPosition({10, 0, 0});
    Transform& a = Create("A", &parent).transform();
    Transform& b = Create("B", &parent).transform();
    DOMove(a, {1, 2, 3}, 0.5f);
    DOLocalMove(b, {1, 2, 3}, 0.5f);
    Frames(30);
    // The parent is moved but not turned or scaled, so the same end value differs only by its 10
    // along x.
    EXPECT_THAT(a.position(), IsNear(Vector3{1, 2, 3}, nearTolerance));
    EXPECT_THAT(b.position(), IsNear(Vector3{11, 2, 3}, nearTolerance));
}

// Like the win overlay: scaled in from almost nothing with an overshoot.
TEST_F(TweenExtensionsTest, ScaleFromATinyValueOvershootsAndSettlesOnTheCurrentScale) {
    Transform& panel = Create("Panel").transform();
    panel.SetLocalScale({2, 2, 2});
    // From turns the tween round: 0.001 becomes the start on all three axes and the current scale
    // of 2 becomes the end.
    auto t = DOScale(panel, 0.001f, 0.25f).From().SetEase(Ease::OutBack);
    EXPECT_THAT(panel.localScale(), IsNear(Vector3{0.001f, 0.001f, 0.001f}, 1e-6f));
    float largest = 0;
    while (t.IsActive()) {
        Frames(1);
        largest = std::max(largest, panel.localScale().x);
    }
    // Asks for an overshoot of at least 2.5% past the end value of 2.
    EXPECT_GT(largest, 2.05f);
    EXPECT_THAT(panel.localScale(), IsNear(Vector3{2, 2, 2}, 1e-6f));
}

struct Backdrop : Component {  // a faded image: opacity through its colour
    Color tint{0.2f, 0.3f, 0.4f, 0.8f};
    Color color() const { return tint; }
    void SetColor(Color c) { tint = c; }
};
struct Group {  // a plain fader, not a scene object
    float a = 1.0f;
    float alpha() const { return a; }
    void SetAlpha(float v) { a = v; }
};

TEST_F(TweenExtensionsTest, FadeTweensOnlyTheAlphaAndEndsWithAFaderThatIsDestroyed) {
    // Nothing in the world watches over this object, so it has to outlive the tween that writes to
    // it.
    Group group;
    DOFade(group, 0.0f, 0.5f).SetEase(Ease::Linear);
    GameObject& go = Create("Background");
    Backdrop& backdrop = go.AddComponent<Backdrop>();
    auto fadeIn = DOFade(backdrop, 0.0f, 0.5f).From().SetEase(Ease::Linear);
    EXPECT_EQ(backdrop.tint.a, 0.0f);
    Frames(15);
    // Halfway through both fades: 1 down to 0.5, and 0 up to half of 0.8.
    EXPECT_NEAR(group.a, 0.5f, 1e-4f);
    EXPECT_NEAR(backdrop.tint.a, 0.4f, 1e-4f);
    EXPECT_EQ(backdrop.tint.r, 0.2f);
    // The backdrop goes with its object, so the reference to it must not be read from here on.
    Destroy(go);
    Frames(2);
    EXPECT_EQ(fadeIn.State(), TweenState::Killed);
    // 37 frames in all, past the 30 the group's fade takes: it finishes although the other tween
    // was killed.
    Frames(20);
    EXPECT_EQ(group.a, 0.0f);
}

TEST_F(TweenExtensionsTest, APathTweenKeepsItsOwnPointsWhenTheCallerReusesItsList) {
    Transform& t = Create("Runner").transform();
    std::vector<Vector3> stroke{{0, 0, 1}, {0, 0, 2}};
    auto tween = DOPath(t, stroke, 1.0f).SetEase(Ease::Linear);
    stroke.clear();  // the path component starts the next stroke in the same list
    // A tween that only referred to the caller's list would now head for (9, 0, 9).
    stroke.push_back({9, 0, 9});
    Frames(61);
    EXPECT_EQ(tween.State(), TweenState::Completed);
    EXPECT_THAT(t.position(), IsNear(Vector3{0, 0, 2}, nearTolerance));
}

}  // namespace
