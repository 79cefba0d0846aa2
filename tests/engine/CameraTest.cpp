/*
 * Checks the camera's mapping between screen, viewport and world, its choice of main camera, its
 * range checks and its set-up from templates. Ray cases run as a parameterised suite, where each
 * case configures a fresh camera and states the expected ray by hand. The other tests create
 * cameras through the same fixture, which fixes the screen size first because aspect and pixel
 * rectangles derive from it. Expected values are therefore tied to an 800 x 400 screen unless a
 * test resizes it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "support/Near.h"
#include "support/WorldFixture.h"

using namespace Engine;

using Support::IsNear;

namespace {

class CameraTest : public Testing::WorldFixture {
protected:
    // The screen size is global and one test below changes it, so it is set again for every test.
    // Without this the expected aspect of 2 would depend on test order.
    CameraTest() { Screen::SetSize(800, 400); }

    Camera& MakeCamera(const char* name = "Camera") { return Create(name).AddComponent<Camera>(); }
};

constexpr float nearTolerance = 1e-4f;

// One ray expectation. The name becomes the suffix of the generated test's name, so it must be
// unique in the suite and made of letters and digits.
struct RayCase {
    const char* name;
    std::function<void(Camera&)> setup;  // the camera starts at the origin, looking down +z
    Vector3 viewportPoint;
    Vector3 origin;
    Vector3 direction;  // before normalising
};

// TEST_P needs a fixture that also carries the parameter, so the camera fixture is joined with the
// parameter interface here.
class ViewportRay : public CameraTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(ViewportRay, StartsOnTheNearPlaneAndPointsThroughThePoint) {
    Camera& camera = MakeCamera();
    GetParam().setup(camera);
    const Ray ray = camera.ViewportPointToRay(GetParam().viewportPoint);
    EXPECT_THAT(ray.origin(), IsNear(GetParam().origin, nearTolerance));
    // The cases give directions in easy whole numbers, such as (2, 0, 1), so they are normalised
    // to compare with the ray's unit direction.
    EXPECT_THAT(ray.direction(), IsNear(GetParam().direction.normalized(), nearTolerance));
}

// The screen is 800 x 400: aspect 2. A 90-degree field of view reaches one unit up and two
// across per unit of depth; a near plane at 1 puts the corners of it at (±2, ±1, 1).
void Perspective90(Camera& c) {
    c.SetFieldOfView(90);
    c.SetNearClipPlane(1);
}
// The size is half the view's height: 5 units up and, at aspect 2, 10 units across. Viewport point
// (1, 1) therefore starts at (10, 5, 0.5), and each ray keeps the forward direction whatever its
// point.
void Ortho(Camera& c) {
    c.SetOrthographic(true);
    c.SetOrthographicSize(5);
    c.SetNearClipPlane(0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Projections, ViewportRay,
    ::testing::Values(
        RayCase{"PerspectiveCentre", Perspective90, {0.5f, 0.5f, 0}, {0, 0, 1}, {0, 0, 1}},
        RayCase{"PerspectiveRightEdge", Perspective90, {1, 0.5f, 0}, {2, 0, 1}, {2, 0, 1}},
        RayCase{"PerspectiveBottomLeft", Perspective90, {0, 0, 0}, {-2, -1, 1}, {-2, -1, 1}},
        RayCase{"PerspectiveSetAspect",
                [](Camera& c) {
                    // The explicit aspect of 1 replaces the screen's 2, so the top right corner of
                    // the near plane moves from (2, 1, 1) to (1, 1, 1).
                    Perspective90(c);
                    c.SetAspect(1);
                },
                {1, 1, 0},
                {1, 1, 1},
                {1, 1, 1}},
        RayCase{"PerspectiveMovedAndLookingDown",
                [](Camera& c) {
                    // Pitched 90 degrees down from height 10, the near plane lies at y = 9 and the
                    // top of the view points along +z. The middle of the top edge is then (0, 9,
                    // 1).
                    Perspective90(c);
                    c.transform().SetPosition({0, 10, 0});
                    c.transform().SetEulerAngles({90, 0, 0});
                },
                {0.5f, 1, 0},
                {0, 9, 1},
                {0, -1, 1}},
        RayCase{"OrthographicCentre", Ortho, {0.5f, 0.5f, 0}, {0, 0, 0.5f}, {0, 0, 1}},
        RayCase{"OrthographicTopRight", Ortho, {1, 1, 0}, {10, 5, 0.5f}, {0, 0, 1}},
        RayCase{"OrthographicBottomLeftTurned",
                [](Camera& c) {
                    Ortho(c);
                    // The bottom left corner is 10 units to the left, which is +z after the turn,
                    // and 5 units down. With the near plane at 0.5 along +x that gives (0.5, -5,
                    // 10).
                    c.transform().SetEulerAngles({0, 90, 0});  // looking along +x; its right is -z
                },
                {0, 0, 0},
                {0.5f, -5, 10},
                {1, 0, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

// Runs both projections from a moved and rotated camera, so that a mistake in axis order or sign
// cannot hide behind an identity transform.
TEST_F(CameraTest, ScreenAndWorldPointsMapBackAndForth) {
    for (bool orthographic : {false, true}) {
        Camera& camera = MakeCamera();
        camera.SetOrthographic(orthographic);
        camera.transform().SetPosition({1, 2, -10});
        camera.transform().SetEulerAngles({20, -30, 0});
        const Vector3 screen{620, 130, 7.5f};
        const Vector3 world = camera.ScreenToWorldPoint(screen);
        EXPECT_THAT(camera.WorldToScreenPoint(world), IsNear(screen, 1e-2f));
        // z is the depth along the camera's forward direction.
        EXPECT_NEAR(
            Vector3::Dot(world - camera.transform().position(), camera.transform().forward()), 7.5f,
            1e-4f);
        // The pointer's ray passes through the same world point.
        const Ray ray = camera.ScreenPointToRay(screen);
        const Vector3 toPoint = world - ray.origin();
        // The direction has unit length, so the magnitude of the cross product is the distance
        // from the point to the ray's line.
        EXPECT_NEAR(Vector3::Cross(toPoint, ray.direction()).magnitude(), 0, 1e-3f);
        // The matrices agree with the direct mapping.
        const Vector4 clip = camera.projectionMatrix() *
                             (camera.worldToCameraMatrix() * Vector4(world.x, world.y, world.z, 1));
        const Vector3 viewport = camera.WorldToViewportPoint(world);
        // Dividing by w gives coordinates from -1 to 1, and (v + 1) / 2 moves them to the
        // viewport's 0 to 1.
        EXPECT_NEAR((clip.x / clip.w + 1) / 2, viewport.x, 1e-4f);
        EXPECT_NEAR((clip.y / clip.w + 1) / 2, viewport.y, 1e-4f);
        EXPECT_THAT(camera.cameraToWorldMatrix().MultiplyPoint3x4(
                        camera.worldToCameraMatrix().MultiplyPoint3x4(world)),
                    IsNear(world, 1e-3f));
        DestroyImmediate(camera.gameObject());
    }
}

TEST_F(CameraTest, ThePixelRectangleAndAspectFollowTheScreen) {
    Camera& camera = MakeCamera();
    EXPECT_FLOAT_EQ(camera.aspect(), 2);
    // The right half of the screen is 400 x 400 pixels, so the aspect drops from 2 to 1. Viewport
    // (1, 1) maps to x = 400 + 400 = 800, because the rectangle's left edge is added.
    camera.SetRect({0.5f, 0, 0.5f, 1});
    EXPECT_EQ(camera.pixelRect(), Rect(400, 0, 400, 400));
    EXPECT_FLOAT_EQ(camera.aspect(), 1);
    EXPECT_THAT(camera.ViewportToScreenPoint({1, 1, 3}),
                IsNear(Vector3{800, 400, 3}, nearTolerance));
    Screen::SetSize(1080, 2340);
    EXPECT_EQ(camera.pixelWidth(), 540);
    EXPECT_EQ(camera.pixelHeight(), 2340);
    // An aspect set by hand holds until ResetAspect, after which it is again derived from the
    // pixel rectangle, here 540 / 2340.
    camera.SetAspect(1.5f);
    EXPECT_FLOAT_EQ(camera.aspect(), 1.5f);
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.aspect(), 540.0f / 2340.0f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCameraElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& ui = MakeCamera("Ui");
    Camera& game = MakeCamera("Game");
    EXPECT_EQ(Camera::main(), &ui);
    // The tag outranks creation order, so the later camera takes over from the untagged one.
    game.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &game);
    game.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &ui);
    ui.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    game.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &game);
    DestroyImmediate(game.gameObject());
    // The other camera still exists, but its object is inactive, so it cannot stand in.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, SettingsOutsideTheirRangeAreRefused) {
    Camera& camera = MakeCamera();
    const std::function<void()> bad[] = {
        [&] { camera.SetFieldOfView(0); },     [&] { camera.SetFieldOfView(180); },
        [&] { camera.SetFieldOfView(NAN); },   [&] { camera.SetOrthographicSize(0); },
        [&] { camera.SetAspect(-1); },         [&] { camera.SetNearClipPlane(INFINITY); },
        [&] { camera.SetRect({0, 0, 0, 1}); },
    };
    for (const auto& set : bad) EXPECT_THROW(set(), std::invalid_argument);
    // Three of the refused calls tried to change the field of view, and the default of 60 must
    // survive them.
    EXPECT_FLOAT_EQ(camera.fieldOfView(), 60);
}

TEST_F(CameraTest, TemplatesSetUpCameras) {
    // The type is registered first so that the template's "Camera" entry can be turned into a
    // component.
    RegisterCameraType();
    auto tmpl = GameObjectTemplate::FromText(R"({
        "name": "Main Camera", "tag": "MainCamera",
        "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 9.6,
                        "clearFlags": "SolidColor", "backgroundColor": "#202020", "cullingMask": 256,
                        "nearClipPlane": 0.1, "farClipPlane": 50, "depth": -1}]})",
                                             "Scenes/Camera.json");
    Instantiate(*tmpl);
    // The template's camera is the only one in the world, so main() must return it.
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orthographic());
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 9.6f);
    EXPECT_EQ(camera->clearFlags(), Camera::ClearFlags::SolidColor);
    EXPECT_EQ(camera->cullingMask(), 256);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 50);
    auto bad = GameObjectTemplate::FromText(
        R"({"name": "C", "components": [{"type": "Camera", "fieldOfView": 200}]})",
        "Scenes/Bad.json");
    EXPECT_THROW(Instantiate(*bad), std::exception);
}

}  // namespace
