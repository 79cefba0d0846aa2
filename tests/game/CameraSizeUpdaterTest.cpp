/*
 * Checks how an orthographic camera's size follows from the screen's shape. Each test sets the
 * screen size, builds a camera whose updater sizes it on activation, and reads the size back.
 * Later changes reach it through a direct call to the updater or, if it always updates, through a
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/CameraSizeUpdater.h"
#include "support/WorldFixture.h"

using namespace Engine;
using Base = CameraSizeUpdater::BaseType;

namespace {

class CameraSizeUpdaterTest : public Testing::WorldFixture {
protected:
    // Sized when created, with the settings given.
    Camera& SizedCamera(Base base, bool alwaysUpdate = false) {
        GameObject& go = Create("Camera");
        // Inactive until both settings are in place, so the sizing done on activation already uses
        // them.
        go.SetActive(false);
        auto& camera = go.AddComponent<Camera>();
        camera.SetOrthographic(true);
        auto& updater = go.AddComponent<CameraSizeUpdater>();
        updater._baseType = base;
        updater._isAlwaysUpdate = alwaysUpdate;
        go.SetActive(true);
        return camera;
    }
};

TEST_F(CameraSizeUpdaterTest, TheReferenceAreaFitsEveryScreenShape) {
    struct Case {
        Base base;
        int width, height;
        float size;
    };
    // Height keeps 9.6. Width scales it by height / width over 1.5: 1080x2340 gives 9.6 * 2.1667 /
    // 1.5 = 13.867. Both takes the larger, so 1536x2048 gives 9.6 rather than 8.533.
    const Case cases[] = {
        {Base::Height, 1080, 2340, 9.6f},  {Base::Height, 1536, 2048, 9.6f}, {Base::Height, 2340, 1080, 9.6f},
        {Base::Width, 1080, 2340, 13.867f}, {Base::Both, 1080, 2340, 13.867f},
        {Base::Width, 1536, 2048, 8.533f},  {Base::Both, 1536, 2048, 9.6f},
        {Base::Width, 1280, 1920, 9.6f},    {Base::Both, 1280, 1920, 9.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.base) << " on " << c.width << "x" << c.height);
        Screen::SetSize(c.width, c.height);
        EXPECT_NEAR(SizedCamera(c.base).orthographicSize(), c.size, 1e-3f);
    }
}

TEST_F(CameraSizeUpdaterTest, AnUnchangedScreenShapeChangesNothing) {
    Camera& camera = SizedCamera(Base::Both);
    auto& updater = *camera.GetComponent<CameraSizeUpdater>();
    // A size no calculation here yields: if it survives the call, the updater left the camera
    // alone.
    camera.SetOrthographicSize(1);
    Screen::SetSize(2160, 4680);  // the same shape, twice the size
    updater.UpdateOrthographicSize();
    EXPECT_FLOAT_EQ(camera.orthographicSize(), 1);

    Screen::SetSize(1536, 2048);
    updater.UpdateOrthographicSize();
    EXPECT_NEAR(camera.orthographicSize(), 9.6f, 1e-4f);
    // The remembered aspect is height over width.
    EXPECT_NEAR(updater._currentAspect, 2048.0f / 1536, 1e-6f);
}

TEST_F(CameraSizeUpdaterTest, OnlyAnAlwaysUpdatingCameraFollowsTheScreenEveryFrame) {
    Screen::SetSize(1080, 2340);
    Camera& once = SizedCamera(Base::Width);
    Camera& always = SizedCamera(Base::Width, true);
    Screen::SetSize(1536, 2048);
    Frames(1);
    EXPECT_NEAR(once.orthographicSize(), 13.867f, 1e-3f);
    EXPECT_NEAR(always.orthographicSize(), 8.533f, 1e-3f);
}

}  // namespace
