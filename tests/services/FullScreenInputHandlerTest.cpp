/*
 * Checks a raycaster that catches pointers anywhere on the screen and hands them to one receiver
 * object. The fixture fixes the screen at 1080 x 2340 and turns the camera to look along +x, so
 * that expected world positions can be worked out by hand. Most checks call Raycast directly
 * through Cast; the last one injects a press and lets the event system find the handler during the
 * frame loop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "services/FullScreenInputHandler.h"
#include "support/WorldFixture.h"

using Vortil::FullScreenInputHandler;

namespace {

class FullScreenInputHandlerTest : public Testing::WorldFixture {
protected:
    FullScreenInputHandlerTest() {
        Engine::Screen::SetSize(1080, 2340);
        auto& cameraObject = Create("Camera");
        cameraObject.transform().SetPosition({1, 2, -10});
        cameraObject.transform().SetRotation(
            Engine::Quaternion::Euler(0, 90, 0));  // looking down +x
        camera = &cameraObject.AddComponent<Engine::Camera>();
        receiver = &Create("Receiver");
        handler = &Create("Handler").AddComponent<FullScreenInputHandler>();
        handler->attachedCamera = camera;
        handler->receiver = receiver;
        handler->distanceFromCamera = 5;
    }

    // The list is taken by value and returned, so the caller's vector stays as it was and the
    // result holds the earlier entries followed by any new hit.
    std::vector<Engine::RaycastResult> Cast(Engine::Vector2 position,
                                            std::vector<Engine::RaycastResult> list = {}) {
        Engine::PointerEventData data;
        data.position = position;
        handler->Raycast(data, list);
        return list;
    }

    Engine::Camera* camera = nullptr;
    Engine::GameObject* receiver = nullptr;
    FullScreenInputHandler* handler = nullptr;
};

TEST_F(FullScreenInputHandlerTest,
       ATouchHitsTheReceiverInFrontOfTheCameraAndIsNormalisedByTheShorterSide) {
    // Two entries already in the list show that the handler appends instead of replacing, and that
    // the hit's index is its place in the list, here 2.
    std::vector<Engine::RaycastResult> earlier(2);
    const auto hits = Cast({540, 1170}, earlier);
    ASSERT_EQ(3u, hits.size());
    const Engine::RaycastResult& hit = hits[2];
    EXPECT_EQ(receiver, hit.gameObject.Get());
    EXPECT_EQ(handler, hit.module.Get());
    EXPECT_EQ(2, hit.index);
    EXPECT_FLOAT_EQ(5, hit.distance);
    // Camera (1, 2, -10) plus 5 units along +x gives (6, 2, -10); the normal points back at the
    // camera.
    EXPECT_NEAR(0, Engine::Vector3::Distance(Engine::Vector3(6, 2, -10), hit.worldPosition), 1e-4f);
    EXPECT_NEAR(0, Engine::Vector3::Distance(Engine::Vector3(-1, 0, 0), hit.worldNormal), 1e-4f);
    EXPECT_EQ(Engine::Vector2(540, 1170), hit.screenPosition);

    EXPECT_EQ(Engine::Vector2(540, 1170), handler->ScreenPosition());
    EXPECT_FLOAT_EQ(0.5f, handler->NormalizedScreenPosition().x);
    // Both axes are divided by the shorter side, 1080, so y may exceed 1: 1170 / 1080 is about
    // 1.083.
    EXPECT_FLOAT_EQ(1170.0f / 1080.0f, handler->NormalizedScreenPosition().y);
}

TEST_F(FullScreenInputHandlerTest, PointersOffTheScreenAreNotCaughtAndLeaveThePositionAlone) {
    Cast({10, 20});
    // Each point lies half a pixel beyond one of the four edges, with its other coordinate well
    // inside.
    for (Engine::Vector2 off : {Engine::Vector2(-0.5f, 100), Engine::Vector2(100, -0.5f),
                                Engine::Vector2(1080.5f, 100), Engine::Vector2(100, 2340.5f)}) {
        EXPECT_TRUE(Cast(off).empty()) << off.x << ", " << off.y;
        EXPECT_EQ(Engine::Vector2(10, 20), handler->ScreenPosition());
    }
    // The far edges themselves still count.
    EXPECT_EQ(1u, Cast({1080, 2340}).size());
}

TEST_F(FullScreenInputHandlerTest, TheEventSystemSendsThePressToTheReceiver) {
    Engine::Input::InjectPress({300, 400});
    Frames(2);
    const Engine::PointerEventData* data = Engine::EventSystem::current()->GetPointerEventData();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(receiver, data->pointerCurrentRaycast.gameObject.Get());
    EXPECT_EQ(Engine::Vector2(300, 400), handler->ScreenPosition());
}

}  // namespace
