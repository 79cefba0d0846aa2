/*
 * Checks where WallsHandler puts four walls around the ground that an orthographic camera sees.
 * The fixture builds ground and camera first; Handler then wires up a component that does its
 * placing once frames run, while SetupWalls can also be called directly for a single wall. The
 * target layer mask decides whether the view rays find the ground.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/WallsHandler.h"
#include "support/Near.h"
#include "support/WorldFixture.h"

using namespace Engine;
using Game::WallsHandler;

using Support::IsNear;

namespace {

constexpr float nearTolerance = 1e-3f;

// A camera looking straight down from 10 units at a large ground slab (top at y = 0, layer
// 8), seeing half a height of 5 units on a 1080 × 2340 screen: x within ±5 × 1080 / 2340.
class WallsHandlerTest : public Testing::WorldFixture {
protected:
    WallsHandlerTest() {
        GameObject& ground = Create("Ground");
        ground.SetLayer(8);
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({100, 1, 100});

        GameObject& eye = Create("Camera");
        eye.transform().SetPosition({0, 10, 0});
        // Pitching by 90° points the view down and turns the top of the screen toward +z, hence
        // the top wall's positive z.
        eye.transform().SetEulerAngles({90, 0, 0});
        camera = &eye.AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5);
    }

    WallsHandler& Handler(int mask) {
        GameObject& go = Create("Walls");
        // Kept inactive until the mask, camera and walls are set, so the handler does not start
        // with half its fields.
        go.SetActive(false);
        auto& handler = go.AddComponent<WallsHandler>();
        handler.targetLayer = mask;
        handler.gameCamera = camera;
        auto wall = [&](const char* name) {
            Transform& t = Create(name).transform();
            // An odd spot that no placement here produces, so an untouched wall can be recognised.
            t.SetPosition({7, 7, 7});
            t.SetLocalScale({1, 2, 1});
            return &t;
        };
        handler.topWall = wall("Top");
        handler.bottomWall = wall("Bottom");
        handler.rightWall = wall("Right");
        handler.leftWall = wall("Left");
        go.SetActive(true);
        return handler;
    }

    static constexpr float halfWidth = 5.0f * 1080 / 2340;
    Camera* camera = nullptr;
};

TEST_F(WallsHandlerTest, WallsLieJustOutsideTheVisibleGroundAlongItsEdges) {
    WallsHandler& walls = Handler(1 << 8);
    Frames(1);
    // The visible edge is at z = 5; a wall one unit thick has its centre half a unit further out,
    // at 5.5.
    EXPECT_THAT(walls.topWall->position(), IsNear(Vector3{0, 0, 5.5f}, nearTolerance));
    EXPECT_THAT(walls.bottomWall->position(), IsNear(Vector3{0, 0, -5.5f}, nearTolerance));
    EXPECT_THAT(walls.rightWall->position(),
                IsNear(Vector3{halfWidth + 0.5f, 0, 0}, nearTolerance));
    EXPECT_THAT(walls.leftWall->position(),
                IsNear(Vector3{-halfWidth - 0.5f, 0, 0}, nearTolerance));
    // The walls' lengths are the visible width, about 4.62, and height, 10; the y scale of 2 set
    // in Handler survives.
    EXPECT_THAT(walls.topWall->localScale(), IsNear(Vector3{2 * halfWidth, 2, 1}, nearTolerance));
    EXPECT_THAT(walls.bottomWall->localScale(),
                IsNear(Vector3{2 * halfWidth, 2, 1}, nearTolerance));
    EXPECT_THAT(walls.rightWall->localScale(), IsNear(Vector3{1, 2, 10}, nearTolerance));
    EXPECT_THAT(walls.leftWall->localScale(), IsNear(Vector3{1, 2, 10}, nearTolerance));

    // Placed once: a later camera move leaves them.
    camera->transform().SetPosition({3, 10, 0});
    Frames(2);
    EXPECT_THAT(walls.rightWall->position(),
                IsNear(Vector3{halfWidth + 0.5f, 0, 0}, nearTolerance));
}

TEST_F(WallsHandlerTest, AViewRayThatMissesTheGroundLeavesTheWallWhereItWas) {
    WallsHandler& walls = Handler(1 << 9);  // nothing on that layer
    Transform& wall = *walls.topWall;
    walls.SetupWalls(wall, {0.5f, 1});
    EXPECT_EQ(wall.position(), Vector3(7, 7, 7));

    walls.targetLayer = 1 << 8;
    walls.SetupWalls(wall, {0.5f, 1});
    // SetupWalls by itself stops at the hit point, z = 5, without the half unit of thickness
    // added.
    EXPECT_THAT(wall.position(), IsNear(Vector3{0, 0, 5}, nearTolerance));
}

}  // namespace
