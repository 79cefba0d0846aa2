// Emptying an object: destroying every child of a transform, last child first.
#pragma once

#include "engine/scene/Transform.h"

namespace Game {

class TransformExtensions {
public:
    TransformExtensions() = delete;

    // At the end of the frame (the children stay listed until then).
    static void DestroyChildren(Engine::Transform& transform);
    // At once.
    static void DestroyChildrenImmediate(Engine::Transform& transform);
};

}  // namespace Game
