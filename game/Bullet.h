// A bullet: flies straight along its own forward direction at `speed` (world units per
// second) until it touches an object tagged "Wall", which removes it. Touching the hero
// kills the hero (the hero handles that) but leaves the bullet flying. Coloured like the
// enemy that fired it.
#pragma once

#include <memory>

#include "engine/physics/Rigidbody.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/GameParameter.h"

class Bullet : public Engine::Component {
public:
    // The emission colour is the base colour scaled by this (all four components).
    static constexpr float EmissionScale = 0.8122524f;

    // --- settings (template) ---
    Engine::Ref<Engine::Rigidbody> rb;
    float speed = 5;
    Engine::Ref<Engine::Renderer> meshRenderer;
    std::shared_ptr<const GameParameter> gameParameter;
    // Reused for every colour change, so the shared material is never copied.
    Engine::MaterialPropertyBlock mpb;

    // The colour of an enemy with health `index`.
    void SetColor(int index);

    void FixedUpdate() override;
    void OnTriggerEnter(Engine::Collider& other) override;
};
