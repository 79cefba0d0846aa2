/*
 * Answers each raycast with a made-up hit on the receiver, placed along the camera's forward axis
 * and not under the pointer. The same call stores the pointer's position, so the two position
 * getters give the values of the last raycast that was on the screen.
 */
#include "services/FullScreenInputHandler.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace Vortil {

Engine::Camera* FullScreenInputHandler::eventCamera() const {
    return attachedCamera.Get();
}

void FullScreenInputHandler::Raycast(const Engine::PointerEventData& eventData,
                                     std::vector<Engine::RaycastResult>& resultAppendList) {
    const Engine::Vector2 position = eventData.position;
    const int width = Engine::Screen::width();
    const int height = Engine::Screen::height();
    // The edges count as inside, so x equal to the width passes. A position outside adds no hit
    // and leaves the stored positions as they were.
    if (position.x < 0 || position.y < 0 || position.x > static_cast<float>(width) ||
        position.y > static_cast<float>(height))
        return;

    // Without a camera the hit stands in front of the world's origin, looking down +z.
    Engine::Vector3 origin = Engine::Vector3::zero;
    Engine::Vector3 forward = Engine::Vector3::forward;
    if (auto* cam = attachedCamera.Get()) {
        origin = cam->transform().position();
        forward = cam->transform().forward();
    }

    // A hit needs an object to go to; the position is remembered either way.
    if (receiver) {
        Engine::RaycastResult hit;
        hit.gameObject = receiver;
        hit.module = Engine::Ref<Engine::BaseRaycaster>(this);
        hit.distance = distanceFromCamera;
        // The number of results already in the list, which is also this hit's place in it.
        hit.index = static_cast<int>(resultAppendList.size());
        hit.depth = 0;
        hit.sortingLayer = 0;
        hit.sortingOrder = 0;
        hit.worldPosition = origin + forward * distanceFromCamera;
        hit.worldNormal = -forward;
        hit.screenPosition = position;
        hit.displayIndex = 0;
        resultAppendList.push_back(hit);
    }

    screenPosition = position;
    // On a 1080 x 1920 screen the point (540, 960) becomes (0.5, 0.89).
    normalizedScreenPosition = position / static_cast<float>(std::min(width, height));
}

}  // namespace Vortil
