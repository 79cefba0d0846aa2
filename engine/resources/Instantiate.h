// Instantiate: builds a fresh copy of an object template in the current world.
// The whole tree is made first (objects, components, settings, references inside the
// template), then activated, so Awake and OnEnable of every active component have run —
// with their settings and references in place — before Instantiate returns.
// Bad data throws a TemplateError naming the file, the object path and the field, and
// leaves nothing of the failed tree in the world.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/scene/GameObject.h"

namespace Engine {

// Under `parent` (or at the top of the scene). The template root's placement is taken
// relative to the parent, or as a world placement when worldPositionStays.
GameObject& Instantiate(const GameObjectTemplate& tmpl, Transform* parent = nullptr,
                        bool worldPositionStays = false);
// At a world position and rotation, under `parent` when given.
GameObject& Instantiate(const GameObjectTemplate& tmpl, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);

// A component of the new instance's root, for the common "instantiate and use" case;
// null when the root has none.
template <typename T>
T* InstantiateWith(const GameObjectTemplate& tmpl, Transform* parent = nullptr,
                   bool worldPositionStays = false) {
    return Instantiate(tmpl, parent, worldPositionStays).GetComponent<T>();
}

}  // namespace Engine
