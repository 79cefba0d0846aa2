/*
 * Both loops run from the highest index down, so removing a child at once shifts none still to be
 * visited; with no children nothing happens.
 */
#include "game/TransformExtensions.h"

#include "engine/scene/World.h"

namespace Game {

void TransformExtensions::DestroyChildren(Engine::Transform& transform) {
    for (int i = transform.childCount() - 1; i >= 0; --i) Engine::Destroy(transform.GetChild(i).gameObject());
}

void TransformExtensions::DestroyChildrenImmediate(Engine::Transform& transform) {
    for (int i = transform.childCount() - 1; i >= 0; --i)
        Engine::DestroyImmediate(transform.GetChild(i).gameObject());
}

}  // namespace Game
