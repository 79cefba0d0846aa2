// One object under a pointer, as a raycaster reports it. The event system sorts the
// hits of all raycasters so that the first is the one on top.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Engine {

class BaseRaycaster;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<BaseRaycaster> module;  // the raycaster that found it
    float distance = 0;         // world units from the event camera (0 for overlays)
    int index = 0;              // position in the list when it was added
    int depth = 0;              // draw order within its canvas: higher is on top
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;  // pixels
    int displayIndex = 0;

    bool isValid() const { return gameObject && module; }
    void Clear() { *this = RaycastResult{}; }
};

}  // namespace Engine
