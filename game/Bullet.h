// A bullet: flies straight along its own forward direction at `speed` (world units per
// second) until it touches an object tagged "Wall", leaves its level's arena (past the
// boundary walls, so one that flew over them) or has flown long enough to cross the arena;
// each of these removes it. Touching the hero kills the hero (the hero handles that) but
// leaves the bullet flying. Coloured like the enemy that fired it. Seconds of game time.
#pragma once

#include <memory>
#include <optional>

#include "engine/physics/Rigidbody.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/Arena.h"
#include "game/GameParameter.h"

class Bullet : public Engine::Component {
public:
    // The emission colour is the base colour scaled by this (all four components).
    static constexpr float EmissionScale = 0.8122524f;
    // How far beyond the arena's edge a bullet may be: the boundary walls stand there.
    static constexpr float ArenaMargin = 1.5f;
    // World units a bullet flies at most when its level has no arena.
    static constexpr float MaxFlight = 150;

    // --- settings (template) ---
    Engine::Ref<Engine::Rigidbody> rb;
    float speed = 5;
    Engine::Ref<Engine::Renderer> meshRenderer;
    std::shared_ptr<const GameParameter> gameParameter;
    // Reused for every colour change, so the shared material is never copied.
    Engine::MaterialPropertyBlock mpb;

    // --- run-time state ---
    float age = 0;  // seconds flown

    // The colour of an enemy with health `index`.
    void SetColor(int index);
    // Seconds after which the bullet has crossed its arena (or MaxFlight) and is removed;
    // infinity for a bullet that does not move.
    float Lifetime() const;

    void FixedUpdate() override;
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    // The arena of the level the bullet flies in, found at its first step.
    std::optional<Game::Arena> arena;
    bool arenaFound = false;
    bool gone = false;
};
