// How an enemy's hits and death look: each hit flashes the body white for a moment and
// pops the health number, so the point lost is seen going (real time, so both show
// through the kill's hit-stop); at death the body topples over
// backwards onto the ground, its gun falls from its hands and lies beside it, and the
// body keeps the dead colour the health display gave it. The corpse stays in the level.
// Seconds and degrees.
#pragma once

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

class Enemy;

class EnemyFeedback : public Engine::Component {
public:
    static constexpr float FlashTime = 0.1f;      // real seconds
    static constexpr float FallTime = 0.35f;      // game seconds
    static constexpr float FallAngle = -82.0f;    // about the body's own right axis
    static constexpr float GunRestHeight = 0.1f;  // above the enemy's feet
    static constexpr float PopScale = 1.7f;       // the health number's size as a hit lands
    static constexpr float PopTime = 0.35f;       // real seconds back to its size

    // --- settings (template) ---
    Engine::Ref<Enemy> enemy;
    Engine::Ref<Engine::Renderer> body;           // flashed
    Engine::Ref<Engine::Transform> gun;           // dropped at death
    Engine::Ref<Engine::Transform> healthNumber;  // popped at each hit

    void Awake() override;

private:
    void Flash();
    void Fall();

    Engine::MaterialPropertyBlock mpb;
    int flashes = 0;  // flashes under way; the last to end turns the glow off
};
