/*
 * Sends a ground route through a tilted orthographic camera to get finger points on the screen,
 * then casts each point back to the ground to compare it with the route. The two ends must match,
 * neighbouring points must lie within one step, and no corner may be skipped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "game/Autoplay.h"
#include "support/WorldFixture.h"

using Engine::Vector2;
using Engine::Vector3;

namespace {

class AutoplayTest : public Testing::WorldFixture {};

TEST_F(AutoplayTest, TheFingerStartsOnTheHeroAndKeepsEveryCornerAtMostAStepApart) {
    auto& camera = Create("Camera").AddComponent<Engine::Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(13);
    camera.transform().SetPosition(Vector3(0, 29, -10));
    camera.transform().SetRotation(Engine::Quaternion::Euler(70, 0, 0));

    const std::vector<Vector3> route = {
        {0, 1, -6}, {0, 1, -4.8f}, {3, 1, -4.8f}, {3.1f, 1, -4.7f}, {-2, 1, 2}};
    const std::vector<Vector2> finger = Game::Autoplay::FingerPath(route, camera);

    // Back on the ground through the camera, as the path component reads the finger.
    auto ground = [&](Vector2 p) {
        const Engine::Ray ray = camera.ScreenPointToRay(Vector3(p.x, p.y, 0));
        // The route lies at y = 1, so t solves origin.y + t * direction.y = 1; the downward pitch
        // keeps direction.y from being zero.
        const float t = (1 - ray.origin().y) / ray.direction().y;
        return ray.origin() + ray.direction() * t;
    };
    ASSERT_GE(finger.size(), route.size());
    EXPECT_LT(Vector3::Distance(ground(finger.front()), route.front()), 1e-3f);
    EXPECT_LT(Vector3::Distance(ground(finger.back()), route.back()), 1e-3f);
    // Counts corners met in route order, the first being checked above; a missed corner stalls the
    // count short of route.size().
    std::size_t corner = 1;
    for (std::size_t i = 1; i < finger.size(); ++i) {
        const Vector3 a = ground(finger[i - 1]), b = ground(finger[i]);
        EXPECT_LE(Vector3::Distance(a, b), Game::Autoplay::FingerStep + 1e-3f) << "step " << i;
        if (corner < route.size() && Vector3::Distance(b, route[corner]) < 1e-3f) ++corner;
    }
    EXPECT_EQ(corner, route.size()) << "a corner of the route was cut";
}

}  // namespace
