// Places four boundary walls (each one unit thick) just outside the edges of what the
// game camera sees of the ground, stretched along those edges.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Game {

class WallsHandler : public Engine::Component {
public:
    int targetLayer = 0;  // layer mask of the ground the view rays must hit
    Engine::Ref<Engine::Camera> gameCamera;
    Engine::Ref<Engine::Transform> topWall;
    Engine::Ref<Engine::Transform> bottomWall;
    Engine::Ref<Engine::Transform> rightWall;
    Engine::Ref<Engine::Transform> leftWall;

    // Moves `wall` to where the camera ray through `viewportPoint` meets the ground;
    // leaves it where it is when the ray misses.
    void SetupWalls(Engine::Transform& wall, Engine::Vector2 viewportPoint);

protected:
    // Once, when the level's first frame starts: by then every collider and camera of
    // the level is in place, wherever this component sits in the level's tree.
    void Start() override;

private:
    // The ground point under a viewport point, (0, 0, 0) when the ray misses.
    Engine::Vector3 GroundAt(Engine::Vector2 viewportPoint) const;
};

}  // namespace Game
