// Catches every pointer on the screen for one receiver object: an input raycaster that
// reports the receiver as hit at a fixed distance in front of its camera, wherever the
// pointer is on the screen, and remembers the pointer's position — in pixels and
// normalised by the screen's shorter side (so x and y share one unit).
#pragma once

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/BaseRaycaster.h"

namespace Engine {
class Camera;
}

namespace Vortil {

class FullScreenInputHandler : public Engine::BaseRaycaster {
public:
    // Settings (scene data).
    Engine::Ref<Engine::Camera> attachedCamera;
    Engine::Ref<Engine::GameObject> receiver;
    float distanceFromCamera = 0;  // world units

    void Raycast(const Engine::PointerEventData& eventData,
                 std::vector<Engine::RaycastResult>& resultAppendList) override;
    Engine::Camera* eventCamera() const override;

    Engine::Vector2 NormalizedScreenPosition() const { return normalizedScreenPosition; }
    Engine::Vector2 ScreenPosition() const { return screenPosition; }

private:
    Engine::Vector2 normalizedScreenPosition;
    Engine::Vector2 screenPosition;
};

}  // namespace Vortil
