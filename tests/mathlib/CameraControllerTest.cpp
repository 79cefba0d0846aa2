/*
 * Checks a controller that eases a camera, or a rig carrying it, toward goals for position,
 * target, up vector and field of view. Setters only store goals; ManualUpdate moves the current
 * state by stiffness × deltaTime of the remaining way and writes it to the transform and camera,
 * while Converge jumps there in one go. The two FitByMove functions compute position and target
 * goals that frame points or a sphere, so tests read these goals without stepping. Loops build a
 * new camera and controller per case, because state and goals carry over between calls.
 */
#include "mathlib/CameraController.h"

#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "support/Near.h"
#include "support/WorldFixture.h"

namespace Vortil {
using Support::IsNear;

namespace {

using Engine::Camera;
using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector3;

constexpr float nearTolerance = 1e-4f;

class CameraControllerTest : public Testing::WorldFixture {
protected:
    // A camera at the origin looking along +z, 90° vertical field of view, aspect 1.
    Camera& MakeCamera(float fieldOfView = 90, float aspect = 1) {
        // The defaults make the arithmetic easy: the tangent of half of 90° is 1, so at distance d
        // the view reaches d units up, down, left and right.
        Camera& camera = Create("Camera").AddComponent<Camera>();
        camera.SetFieldOfView(fieldOfView);
        camera.SetAspect(aspect);
        return camera;
    }
};

TEST_F(CameraControllerTest, StartsFromTheCamerasPlacement) {
    Camera& camera = MakeCamera(70);
    camera.transform().SetPosition({1, 2, 3});
    camera.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
    // The second argument is the transform that gets moved, here the camera's own.
    const CameraController controller(camera, camera.transform());
    EXPECT_THAT(controller.PositionGoal(), IsNear(Vector3{1, 2, 3}, nearTolerance));
    // The camera supplies no target, so the controller starts with a point one unit ahead: x goes
    // from 1 to 2.
    EXPECT_THAT(controller.TargetGoal(), IsNear(Vector3{2, 2, 3}, nearTolerance));
    EXPECT_THAT(controller.UpVectorGoal(), IsNear(Vector3{0, 1, 0}, nearTolerance));
    EXPECT_THAT(controller.Position(), IsNear(Vector3{1, 2, 3}, nearTolerance));
    EXPECT_THAT(controller.Target(), IsNear(Vector3{2, 2, 3}, nearTolerance));
    EXPECT_FLOAT_EQ(controller.FieldOfViewGoal(), 70);
    EXPECT_FLOAT_EQ(controller.Stiffness(), 1);
}

TEST_F(CameraControllerTest, EachStepCoversStiffnessTimesDeltaTimeOfTheWay) {
    struct Case {
        float stiffness, deltaTime, fraction;
    };
    // The fraction is not limited to 1: a large step overshoots.
    const Case cases[] = {{1, 0.25f, 0.25f}, {2, 0.25f, 0.5f}, {4, 0.5f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fraction " << c.fraction);
        Camera& camera = MakeCamera();
        CameraController controller(camera, camera.transform());
        controller.SetStiffness(c.stiffness);
        controller.SetPositionGoal({4, 0, 0});
        // Target and position goals shift by the same 4 units, so the view vector stays (0, 0, 1)
        // and only the movement is measured.
        controller.SetTargetGoal({4, 0, 1});
        controller.SetFieldOfViewGoal(50);
        controller.ManualUpdate(c.deltaTime);
        EXPECT_THAT(controller.Position(), IsNear(Vector3{4 * c.fraction, 0, 0}, nearTolerance));
        EXPECT_THAT(camera.transform().position(),
                    IsNear(Vector3{4 * c.fraction, 0, 0}, nearTolerance));
        EXPECT_THAT(controller.Target(), IsNear(Vector3{4 * c.fraction, 0, 1}, nearTolerance));
        EXPECT_NEAR(camera.fieldOfView(), 90 - 40 * c.fraction, 1e-4f);
    }
}

TEST_F(CameraControllerTest, TheViewTurnsAlongTheShortestArcAndItsLengthMovesSeparately) {
    struct Case {
        Vector3 targetGoal;
        float deltaTime;
        Vector3 target;
    };
    // Sine and cosine of 45°, the components of a unit vector halfway through a quarter turn.
    const float h = std::sqrt(0.5f);
    // For the goal (3, 0, 0) the turn reaches 45° while the length goes from 1 to 2, giving (2h,
    // 0, 2h). A straight blend of the two targets would give (1.5, 0, 0.5) instead.
    const Case cases[] = {
        {{0, 0, 5}, 0.5f, {0, 0, 3}},  // same direction: only the distance moves
        {{1, 0, 0}, 0.5f, {h, 0, h}},  // a quarter turn, half done
        {{3, 0, 0}, 0.5f, {2 * h, 0, 2 * h}},
        {{0, 0, -1}, 0.25f, {0, 0, 0}},  // half turn a quarter done: 45° off +z, somewhere
        {{1, 0, 0}, 2, {1, 0, 0}},       // the turn's fraction is held at 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "goal " << c.targetGoal << " dt " << c.deltaTime);
        Camera& camera = MakeCamera();
        CameraController controller(camera, camera.transform());
        controller.SetTargetGoal(c.targetGoal);
        controller.ManualUpdate(c.deltaTime);
        const Vector3 view = controller.Target() - controller.Position();
        // Picks out the half-turn case, whose listed target is never compared.
        if (c.targetGoal.z < 0) {
            // Opposite directions: the turn axis is any perpendicular; the angle is fixed.
            EXPECT_NEAR(Vector3::Angle(Vector3::forward, view), 45, 1e-2f);
            EXPECT_NEAR(view.magnitude(), 1, 1e-5f);
        } else {
            EXPECT_THAT(controller.Target(), IsNear(c.target, nearTolerance));
        }
        // The transform must face along the controller's view, not just store a matching target.
        EXPECT_THAT(camera.transform().forward(), IsNear(view.normalized(), nearTolerance));
    }
}

TEST_F(CameraControllerTest, TheUpVectorMovesLinearlyAndSteersTheRoll) {
    Camera& camera = MakeCamera();
    CameraController controller(camera, camera.transform());
    // Halfway from (0, 1, 0) to (1, 0, 0) is (0.5, 0.5, 0), whose length is about 0.71; the
    // transform's own up axis is a unit vector all the same.
    controller.SetUpVectorGoal({1, 0, 0});
    controller.ManualUpdate(0.5f);
    EXPECT_THAT(controller.UpVector(),
                IsNear(Vector3{0.5f, 0.5f, 0}, nearTolerance));  // not normalised
    EXPECT_THAT(camera.transform().up(), IsNear(Vector3(1, 1, 0).normalized(), nearTolerance));
}

TEST_F(CameraControllerTest, AnUpdateIsAppliedWholeOrNotAtAll) {
    struct Case {
        const char* what;
        float stiffness, deltaTime, fieldOfViewGoal;
        bool applied;
        float fieldOfView;  // after the step, when applied
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // From 60, the ordinary step gives 60 − 0.25 × 20 = 55. A factor of 2 toward 130 would give
    // 200, and half the way to 400 would give 230, so both end at the upper limit. In the last
    // case the factor 1e38 is still finite, but 4 × 1e38 exceeds the largest float, about 3.4e38,
    // so checking the factor alone is not enough.
    const Case cases[] = {
        {"an ordinary step", 1, 0.25f, 40, true, 55},
        {"a frame hitch overshoots below 0", 20, 0.1f, 30, true, CameraController::kMinFieldOfView},
        {"an overshoot past 180", 20, 0.1f, 130, true, CameraController::kMaxFieldOfView},
        {"a goal outside the range", 1, 0.5f, 400, true, CameraController::kMaxFieldOfView},
        {"a time step that is not a number", 1, nan, 30, false, 0},
        {"an infinite time step", 1, inf, 30, false, 0},
        {"a step whose product overflows", 1e30f, 1e30f, 30, false, 0},
        {"a step that takes the state past the float range", 1e30f, 1e8f, 60, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera& camera = MakeCamera(60);
        CameraController controller(camera, camera.transform());
        // The setter accepts 1e30, since it is finite; whether a step is usable is decided once
        // deltaTime is known.
        controller.SetStiffness(c.stiffness);
        controller.SetPositionGoal({4, 0, 0});
        controller.SetTargetGoal({4, 0, 1});
        // Goals for all parts of the state differ from the start, so a step applied in part would
        // show in the checks below.
        controller.SetUpVectorGoal({1, 1, 0});
        controller.SetFieldOfViewGoal(c.fieldOfViewGoal);
        // A step that cannot be applied is skipped silently, unlike a bad goal, which throws.
        EXPECT_NO_THROW(controller.ManualUpdate(c.deltaTime));
        if (c.applied) {
            // Limiting the field of view does not shorten the rest of the step: position still
            // moves by the full factor, 8 units when it is 2.
            const float k = c.stiffness * c.deltaTime;
            EXPECT_THAT(controller.Position(), IsNear(Vector3{4 * k, 0, 0}, nearTolerance));
            EXPECT_THAT(camera.transform().position(), IsNear(Vector3{4 * k, 0, 0}, nearTolerance));
            EXPECT_FLOAT_EQ(camera.fieldOfView(), c.fieldOfView);
        } else {
            // Compared without tolerance: a skipped step may not touch the controller's state, nor
            // the transform and camera below.
            EXPECT_THAT(controller.Position(), IsNear(Vector3{0, 0, 0}, 0));
            EXPECT_THAT(controller.Target(), IsNear(Vector3{0, 0, 1}, 0));
            EXPECT_THAT(controller.UpVector(), IsNear(Vector3{0, 1, 0}, 0));
            EXPECT_THAT(camera.transform().position(), IsNear(Vector3{0, 0, 0}, 0));
            EXPECT_THAT(camera.transform().forward(), IsNear(Vector3{0, 0, 1}, 1e-6f));
            EXPECT_EQ(camera.fieldOfView(), 60);
        }
    }
}

TEST_F(CameraControllerTest, ConvergeKeepsTheFieldOfViewInsideTheCamerasRange) {
    struct Case {
        float goal, fieldOfView;
    };
    // These goals are finite, so the setter takes them; the limit shows in what the camera
    // receives.
    const Case cases[] = {{45, 45},
                          {0, CameraController::kMinFieldOfView},
                          {-10, CameraController::kMinFieldOfView},
                          {180, CameraController::kMaxFieldOfView}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "goal " << c.goal);
        Camera& camera = MakeCamera(60);
        CameraController controller(camera, camera.transform());
        controller.SetPositionGoal({1, 2, 3});
        controller.SetFieldOfViewGoal(c.goal);
        EXPECT_NO_THROW(controller.Converge());
        EXPECT_FLOAT_EQ(camera.fieldOfView(), c.fieldOfView);
        // The position arrives as well, so an out-of-range angle does not hold up the rest of the
        // jump.
        EXPECT_THAT(camera.transform().position(), IsNear(Vector3{1, 2, 3}, nearTolerance));
    }
}

TEST_F(CameraControllerTest, GoalsAndStiffnessRefuseValuesThatAreNotFinite) {
    Camera& camera = MakeCamera();
    CameraController controller(camera, camera.transform());
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(testing::Message() << bad);
        // The bad value sits in x, then y, then z, so a check that looks at a single component
        // would be caught.
        EXPECT_THROW(controller.SetPositionGoal({bad, 0, 0}), std::invalid_argument);
        EXPECT_THROW(controller.SetTargetGoal({0, bad, 0}), std::invalid_argument);
        EXPECT_THROW(controller.SetUpVectorGoal({0, 0, bad}), std::invalid_argument);
        EXPECT_THROW(controller.SetFieldOfViewGoal(bad), std::invalid_argument);
        EXPECT_THROW(controller.SetStiffness(bad), std::invalid_argument);
    }
    // The old values stay.
    EXPECT_THAT(controller.PositionGoal(), IsNear(Vector3{0, 0, 0}, 0));
    EXPECT_THAT(controller.TargetGoal(), IsNear(Vector3{0, 0, 1}, 0));
    EXPECT_THAT(controller.UpVectorGoal(), IsNear(Vector3{0, 1, 0}, 0));
    EXPECT_EQ(controller.FieldOfViewGoal(), 90);
    EXPECT_EQ(controller.Stiffness(), 1);
}

TEST_F(CameraControllerTest, ConvergeJumpsToTheGoalsAndLaterStepsHoldStill) {
    Camera& camera = MakeCamera();
    // A rig object carrying the camera is the placement moved.
    Engine::Transform& rig = Create("Rig").transform();
    // With false as third argument, steps move the rig but do not write the field of view.
    CameraController controller(camera, rig, false);
    controller.SetPositionGoal({0, 5, -10});
    controller.SetTargetGoal({0, 0, 0});
    controller.SetUpVectorGoal({1, 1, 0});
    controller.SetFieldOfViewGoal(40);
    // One partial step first, so that Converge starts from a state between start and goals.
    controller.ManualUpdate(0.1f);
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 90);  // this controller leaves the view angle alone

    controller.Converge();
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 40);  // except when converging
    // Converging turns the rig with the world's up: no roll, whatever the up goal.
    EXPECT_NEAR(rig.right().y, 0, 1e-5f);
    // The first pass checks the jump itself, and the next two check the state after one and two
    // further steps. With nothing left to cover, a step must not drift.
    for (int i = 0; i < 3; ++i) {
        EXPECT_THAT(controller.Position(), IsNear(Vector3{0, 5, -10}, nearTolerance));
        EXPECT_THAT(controller.Target(), IsNear(Vector3{0, 0, 0}, nearTolerance));
        EXPECT_THAT(controller.UpVector(), IsNear(Vector3{1, 1, 0}, nearTolerance));
        EXPECT_THAT(rig.position(), IsNear(Vector3{0, 5, -10}, nearTolerance));
        // From (0, 5, −10) to the origin the view runs along (0, −5, 10).
        EXPECT_THAT(rig.forward(), IsNear(Vector3(0, -5, 10).normalized(), nearTolerance));
        controller.ManualUpdate(0.1f);
    }
    // The steps themselves steer the roll by the up vector.
    EXPECT_GT(std::abs(rig.right().y), 0.1f);
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 40);
}

TEST_F(CameraControllerTest, AZeroLengthViewKeepsTheCurrentDirection) {
    Camera& camera = MakeCamera();
    CameraController controller(camera, camera.transform());
    // No goal direction: the view keeps +z while its length shrinks toward 0.
    controller.SetTargetGoal({0, 0, 0});
    controller.ManualUpdate(0.5f);
    // Half the way from length 1 to length 0, along the old direction.
    EXPECT_THAT(controller.Target(), IsNear(Vector3{0, 0, 0.5f}, nearTolerance));
    EXPECT_THAT(camera.transform().forward(), IsNear(Vector3{0, 0, 1}, nearTolerance));

    // No current direction: the rig's facing is kept and the view grows along it.
    controller.SetStiffness(2);
    // Stiffness 2 × 0.5 s covers the whole rest, so the target falls onto the position and the
    // view has no direction left.
    controller.ManualUpdate(0.5f);
    EXPECT_THAT(controller.Target(), IsNear(Vector3{0, 0, 0}, nearTolerance));
    controller.SetTargetGoal({4, 0, 0});
    controller.SetStiffness(1);
    controller.ManualUpdate(0.25f);
    // A quarter of the way from length 0 to 4 is 1. It is laid along the facing +z although the
    // goal lies along +x, because there is nothing yet to turn from.
    EXPECT_THAT(controller.Target(), IsNear(Vector3{0, 0, 1}, nearTolerance));
    EXPECT_THAT(camera.transform().forward(), IsNear(Vector3{0, 0, 1}, nearTolerance));
    controller.ManualUpdate(0.25f);  // now there is a direction to turn from
    // The view now has a length, so this step can turn it toward +x.
    EXPECT_GT(controller.Target().x, 0);
}

TEST_F(CameraControllerTest, FitByMoveFramesTheSquareEdgeToEdge) {
    // A square in a square view, and a rectangle twice as wide in a view twice as wide:
    // both touch all four edges from one unit in front of them.
    for (float aspect : {1.0f, 2.0f}) {
        Camera& camera = MakeCamera(90, aspect);
        CameraController controller(camera, camera.transform());
        const std::vector<Vector3> corners = {
            {aspect, 1, 10}, {-aspect, 1, 10}, {aspect, -1, 10}, {-aspect, -1, 10}};
        // At 90° the view reaches one unit up at distance 1, so corners at height ±1 and z = 10
        // call for a camera at z = 9. The target goal is one unit further along forward.
        controller.FitByMove({0, 0, 1}, 0, 0, 0, 0, corners);
        EXPECT_THAT(controller.PositionGoal(), IsNear(Vector3{0, 0, 9}, nearTolerance));
        EXPECT_THAT(controller.TargetGoal(), IsNear(Vector3{0, 0, 10}, nearTolerance));
    }

    Camera& camera = MakeCamera();
    CameraController controller(camera, camera.transform());

    // No points: the goals stay at the camera, looking one `forward` ahead.
    camera.transform().SetPosition({2, 3, 4});
    controller.FitByMove({1, 0, 0}, 0.1f, 0.1f, 0.1f, 0.1f, {});
    EXPECT_THAT(controller.PositionGoal(), IsNear(Vector3{2, 3, 4}, nearTolerance));
    EXPECT_THAT(controller.TargetGoal(), IsNear(Vector3{3, 3, 4}, nearTolerance));
}

TEST_F(CameraControllerTest, FitByMoveKeepsEveryPointInsideTheMargins) {
    Camera& camera = MakeCamera(60, 1.5f);
    camera.transform().SetPosition({3, 1, -2});
    CameraController controller(camera, camera.transform());
    const std::vector<Vector3> points = {
        {5, 2, 9}, {-4, 0, 12}, {1, 6, 15}, {2, -3, 8}, {0, 1, 20}};
    const Vector3 forward = Vector3(0.3f, -0.2f, 1).normalized();
    // Four different margins, so a mix-up of top with bottom or left with right would be noticed.
    const float top = 0.1f, bottom = 0.2f, left = 0.15f, right = 0.05f;
    controller.FitByMove(forward, top, bottom, left, right, points);
    // The goals are one unit apart along forward, whatever the distance to the points.
    EXPECT_THAT(controller.TargetGoal() - controller.PositionGoal(), IsNear(forward, 1e-5f));

    // Viewport coordinates of the points seen from the goal along `forward`.
    const Matrix4x4 view =
        Matrix4x4::LookAt(controller.PositionGoal(), controller.TargetGoal(), Vector3::up)
            .inverse();
    // Half of the 60° field of view, in radians. The horizontal tangent is this times the aspect,
    // since the field of view is vertical.
    const float tV = std::tan(30 * 0.017453292f);
    const float tH = tV * 1.5f;
    // Started at the opposite ends, so that the points themselves set the extremes.
    float minU = 1, maxU = 0, minV = 1, maxV = 0;
    for (const Vector3& p : points) {
        const Vector3 local = view.MultiplyPoint3x4(p);
        // A depth of zero or less would make the divisions below meaningless, so the test stops
        // here.
        ASSERT_GT(local.z, 0);
        // Maps the view's edges to 0 and 1: at local.x = local.z × tH the result is 0.5 + 0.5 = 1,
        // and on the axis it is 0.5.
        const float u = 0.5f + 0.5f * local.x / (local.z * tH);
        const float v = 0.5f + 0.5f * local.y / (local.z * tV);
        minU = std::min(minU, u), maxU = std::max(maxU, u);
        minV = std::min(minV, v), maxV = std::max(maxV, v);
    }
    const float eps = 1e-4f;
    EXPECT_GE(minU, left - eps);
    EXPECT_LE(maxU, 1 - right + eps);
    EXPECT_GE(minV, bottom - eps);
    EXPECT_LE(maxV, 1 - top + eps);
    // The tighter direction is filled exactly.
    const bool horizontalFull = std::abs(minU - left) < eps && std::abs(maxU - (1 - right)) < eps;
    const bool verticalFull = std::abs(minV - bottom) < eps && std::abs(maxV - (1 - top)) < eps;
    EXPECT_TRUE(horizontalFull || verticalFull)
        << minU << " " << maxU << " " << minV << " " << maxV;
}

// The viewport coordinates (0 to 1 across the view) of each point seen from the controller's
// goals, looking along their direction with the world's up.
std::vector<Engine::Vector2> SeenFromTheGoals(const CameraController& controller,
                                              std::span<const Vector3> points, float tV,
                                              float aspect) {
    // Rebuilt from the goals and not from the camera, because fitting sets goals only and the
    // camera has not moved.
    const Matrix4x4 view =
        Matrix4x4::LookAt(controller.PositionGoal(), controller.TargetGoal(), Vector3::up)
            .inverse();
    std::vector<Engine::Vector2> seen;
    for (const Vector3& p : points) {
        const Vector3 local = view.MultiplyPoint3x4(p);
        // Dividing by a negative depth would mirror the point, perhaps back into the view. A NaN
        // instead fails the caller's comparisons on x, so the point is reported.
        if (local.z <= 0) {
            // Behind the camera: outside every margin.
            seen.push_back({std::numeric_limits<float>::quiet_NaN(), 0});
            continue;
        }
        seen.push_back({0.5f + 0.5f * local.x / (local.z * tV * aspect),
                        0.5f + 0.5f * local.y / (local.z * tV)});
    }
    return seen;
}

TEST_F(CameraControllerTest, FitByMoveKeepsEveryPointInsideMarginsOfAnySize) {
    struct Case {
        float fieldOfView, aspect;
        Vector3 forward;
        float top, bottom, left, right;
        std::vector<Vector3> points;
    };
    // At 90° a margin of 0.25 on either side leaves u from 0.25 to 0.75, which means a slope of
    // 0.5 where the full view has 1. Which point is outermost depends on that slope, so the points
    // mix near and far depths.
    const Case cases[] = {
        // A far point beside a near one: with the full view's slopes the near one looks
        // like the extreme, and the far one ends outside the margin.
        {90, 1, {0, 0, 1}, 0.25f, 0.25f, 0.25f, 0.25f, {{3, 0, 13}, {0, 0, 3}, {-1, 0, 4}}},
        {90, 1, {0, 0, 1}, 0.3f, 0.1f, 0.05f, 0.4f, {{3, 2, 13}, {-3, -2, 13}, {0.5f, 0, 2}}},
        {60,
         1.5f,
         Vector3(0.3f, -0.2f, 1).normalized(),
         0.2f,
         0.2f,
         0.3f,
         0.1f,
         {{5, 2, 9}, {-4, 0, 12}, {1, 6, 15}, {2, -3, 8}, {0, 1, 40}, {-20, -10, 60}}},
        {40, 0.5f, {1, 0, 0}, 0.1f, 0.35f, 0.2f, 0.2f, {{10, 1, 1}, {30, 8, -9}, {12, -1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "margins " << c.top << " " << c.bottom << " " << c.left
                                        << " " << c.right << ", first point " << c.points[0]);
        Camera& camera = MakeCamera(c.fieldOfView, c.aspect);
        CameraController controller(camera, camera.transform());
        controller.FitByMove(c.forward, c.top, c.bottom, c.left, c.right, c.points);
        // The tangent of half the vertical angle, with degrees turned into radians.
        const float tV = std::tan(c.fieldOfView * 0.5f * 0.017453292f);
        const float eps = 1e-4f;
        // Looks at containment only; the exact fill is covered by the earlier test with moderate
        // margins.
        for (const Engine::Vector2& uv : SeenFromTheGoals(controller, c.points, tV, c.aspect)) {
            EXPECT_GE(uv.x, c.left - eps);
            EXPECT_LE(uv.x, 1 - c.right + eps);
            EXPECT_GE(uv.y, c.bottom - eps);
            EXPECT_LE(uv.y, 1 - c.top + eps);
        }
    }
}

TEST_F(CameraControllerTest, FitByMoveWithoutMarginsKeepsItsExactResults) {
    // Goals recorded bit for bit before the extreme points were picked by the margins'
    // slopes; without margins those are the view's own, and nothing may change.
    Camera& camera = MakeCamera(60, 1.5f);
    camera.transform().SetPosition({3, 1, -2});
    CameraController controller(camera, camera.transform());
    const std::vector<Vector3> points = {
        {5, 2, 9}, {-4, 0, 12}, {1, 6, 15}, {2, -3, 8}, {0, 1, 20}};
    controller.FitByMove(Vector3(0.3f, -0.2f, 1).normalized(), 0, 0, 0, 0, points);
    const Vector3 position = controller.PositionGoal();
    // Exact equality ties these figures to the order of float operations in FitByMove, so even an
    // algebraically equal rearrangement may change the last bit. A mismatch prints in hexadecimal
    // for a direct comparison.
    EXPECT_EQ(position.x, -0x1.6580ep+0f) << std::hexfloat << position.x;
    EXPECT_EQ(position.y, 0x1.d480a8p+0f) << std::hexfloat << position.y;
    EXPECT_EQ(position.z, 0x1.97cf9p+1f) << std::hexfloat << position.z;
}

TEST_F(CameraControllerTest, FitByMoveSphereBacksOffAndShiftsForTheMargins) {
    struct Case {
        float aspect;
        Vector3 forward;
        float top, bottom;
        Vector3 position, target;
    };
    // Without margins the distance is radius / tan 45° = 1, so z = 9. A top margin of 0.25 leaves
    // 0.75 of the height, so the distance grows to 1 / 0.75 = 4/3; the view is then 8/3 high, and
    // the camera rises by half the margin, 8/3 × 0.125 = 1/3, which lowers the sphere in the
    // picture. At aspect 0.5 the horizontal tangent is 0.5 and the distance 2.
    const Case cases[] = {
        {1, {0, 0, 1}, 0, 0, {0, 0, 9}, {0, 0, 10}},
        {1, {0, 0, 1}, 0.25f, 0, {0, 1.0f / 3, 10 - 4.0f / 3}, {0, 1.0f / 3, 10}},
        {1, {0, 0, 1}, 0, 0.25f, {0, -1.0f / 3, 10 - 4.0f / 3}, {0, -1.0f / 3, 10}},
        {0.5f, {0, 0, 1}, 0, 0, {0, 0, 8}, {0, 0, 10}},  // narrow view: the width decides
        {1, {2, 0, 0}, 0, 0, {-1, 0, 10}, {0, 0, 10}},   // only the direction of forward counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " bottom " << c.bottom << " aspect "
                                        << c.aspect << " forward " << c.forward);
        Camera& camera = MakeCamera(90, c.aspect);
        CameraController controller(camera, camera.transform());
        controller.FitByMoveSphere(c.forward, {0, 0, 10}, 1, c.top, c.bottom);
        EXPECT_THAT(controller.PositionGoal(), IsNear(c.position, nearTolerance));
        // Here the target goal lies level with the sphere's centre, at the back-off distance, not
        // one unit ahead as with FitByMove.
        EXPECT_THAT(controller.TargetGoal(), IsNear(c.target, nearTolerance));
    }
}

TEST_F(CameraControllerTest, RefusesToDriveADestroyedCamera) {
    Camera& camera = MakeCamera();
    CameraController controller(camera, camera.transform());
    // Takes the transform along with the camera, so after this the test may touch only the
    // controller.
    world().DestroyImmediate(camera.gameObject());
    EXPECT_THROW(controller.ManualUpdate(0.1f), std::logic_error);
    EXPECT_THROW(controller.Converge(), std::logic_error);
    // Fitting changes no transform, yet it needs the camera's view angle and aspect, so it refuses
    // as well.
    EXPECT_THROW(controller.FitByMoveSphere({0, 0, 1}, {0, 0, 0}, 1, 0, 0), std::logic_error);
}

}  // namespace
}  // namespace Vortil
