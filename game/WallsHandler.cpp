/*
 * Measures the visible ground with rays through two opposite view corners, then handles the walls
 * one by one. Each is placed at the middle of its edge, stretched to the measured length and
 * pushed outwards by half a unit. The camera is checked before the first ray.
 */
#include "game/WallsHandler.h"

#include <string>

#include "engine/core/Exception.h"
#include "game/RequiredPart.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"

namespace Game {

namespace {

Engine::Transform& Wall(const Engine::Ref<Engine::Transform>& wall, const char* name) {
    return RequiredPart(wall, "WallsHandler", name);
}

}  // namespace

void WallsHandler::Start() {
    if (!gameCamera) throw Engine::Exception("WallsHandler: gameCamera is missing");
    Engine::Transform& top = Wall(topWall, "topWall");
    Engine::Transform& bottom = Wall(bottomWall, "bottomWall");
    Engine::Transform& right = Wall(rightWall, "rightWall");
    Engine::Transform& left = Wall(leftWall, "leftWall");

    // Opposite corners give both sizes, provided the view's edges run along world x and z: hits at
    // (-4, 0, -7) and (4, 0, 7) give width 8 and depth 14.
    const Engine::Vector3 lowerLeft = GroundAt({0, 0});
    const Engine::Vector3 upperRight = GroundAt({1, 1});
    const float viewWidth = upperRight.x - lowerLeft.x;
    const float viewDepth = upperRight.z - lowerLeft.z;

    // Half of each wall's one-unit thickness lies beyond the edge.
    auto stretchX = [](Engine::Transform& wall, float x) {
        // Only the length changes; the wall's thickness and height keep their scale.
        Engine::Vector3 scale = wall.localScale();
        scale.x = x;
        wall.SetLocalScale(scale);
    };
    auto stretchZ = [](Engine::Transform& wall, float z) {
        Engine::Vector3 scale = wall.localScale();
        scale.z = z;
        wall.SetLocalScale(scale);
    };
    // Placement sets an absolute position, so the outward shift must follow it or be lost. An edge
    // at z = 7 moves the wall's centre to 7.5.
    SetupWalls(top, {0.5f, 1});
    stretchX(top, viewWidth);
    top.Translate({0, 0, 0.5f});

    SetupWalls(bottom, {0.5f, 0});
    stretchX(bottom, viewWidth);
    bottom.Translate({0, 0, -0.5f});

    SetupWalls(right, {1, 0.5f});
    stretchZ(right, viewDepth);
    right.Translate({0.5f, 0, 0});

    SetupWalls(left, {0, 0.5f});
    stretchZ(left, viewDepth);
    left.Translate({-0.5f, 0, 0});
}

void WallsHandler::SetupWalls(Engine::Transform& wall, Engine::Vector2 viewportPoint) {
    // Checked here too, since this method is public and can be called without Start.
    if (!gameCamera) throw Engine::Exception("WallsHandler: gameCamera is missing");
    const Engine::Ray ray = gameCamera->ViewportPointToRay(Engine::Vector3(viewportPoint.x, viewportPoint.y, 0));
    Engine::RaycastHit hit;
    if (Engine::Physics::Raycast(ray, hit, Engine::Mathf::Infinity, targetLayer)) wall.SetPosition(hit.point());
}

// Uses the camera without a check, so callers must make sure it exists first, as Start does.
Engine::Vector3 WallsHandler::GroundAt(Engine::Vector2 viewportPoint) const {
    const Engine::Ray ray = gameCamera->ViewportPointToRay(Engine::Vector3(viewportPoint.x, viewportPoint.y, 0));
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray, hit, Engine::Mathf::Infinity, targetLayer)) return Engine::Vector3::zero;
    return hit.point();
}

}  // namespace Game
