/*
 * Flies a bullet by setting its velocity from its current facing at each physics step, and removes
 * it by age, by position or on a wall contact. The step and the contact share `gone`, set before
 * the destroy, so later calls do nothing. The arena is looked up at the first step because the
 * shooter parents the bullet only after creating it.
 */
#include "game/Bullet.h"

#include <cmath>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/Level.h"

void Bullet::SetColor(int index) {
    if (!meshRenderer) return;
    const Engine::Color c =
        (gameParameter ? *gameParameter : GameParameter::Defaults()).EnemyColor(index);
    meshRenderer->GetPropertyBlock(mpb);
    mpb.SetColor("_BaseColor", c);
    mpb.SetColor("_EmissionColor", c * EmissionScale);
    meshRenderer->SetPropertyBlock(mpb);
}

float Bullet::Lifetime() const {
    if (speed == 0) return std::numeric_limits<float>::infinity();
    // From any point of the arena to any other, walls included.
    const float across =
        arena ? 2 * std::hypot(arena->halfWidth + ArenaMargin, arena->halfDepth + ArenaMargin)
              : MaxFlight;
    // Without an arena, speed 5 gives 150 / 5 = 30 s; the absolute value keeps a backward flight's
    // time positive.
    return across / std::abs(speed);
}

void Bullet::FixedUpdate() {
    if (gone) return;
    if (!arenaFound) {
        arenaFound = true;
        if (const Level* level = gameObject().GetComponentInParent<Level>())
            arena = Game::Arena::Of(level->gameObject());
    }
    age += Engine::Time::fixedDeltaTime();
    if (age > Lifetime() || (arena && !arena->Contains(transform().position(), ArenaMargin))) {
        gone = true;
        Engine::Destroy(gameObject());
        return;
    }
    if (rb) rb->SetVelocity(transform().forward() * speed);
}

void Bullet::OnTriggerEnter(Engine::Collider& other) {
    if (gone || !other.gameObject().CompareTag("Wall")) return;
    gone = true;
    Engine::Destroy(gameObject());
}
