/*
 * Handles an enemy's hits, death and firing. A hit lowers the health and, at zero, leads to the
 * death, which removes this component and leaves the body. Both kinds of shot share the spawn
 * helpers and put what they spawn under the enemy's parent, not under the enemy.
 */
#include "game/Enemy.h"

#include "engine/core/Random.h"
#include "engine/resources/Instantiate.h"
#include "engine/scene/World.h"
#include "game/Bullet.h"
#include "game/GameSounds.h"

void Enemy::Awake() {
    health = maxHealth;
}

void Enemy::Start() {
    if (!fuzzy) return;
    fuzzy->SetPosition(transform().position() + fuzzyPos);
    // Read after the move above, so the collider's centre follows the new local position.
    if (fuzzyCollider) fuzzyCollider->SetCenter(fuzzy->localPosition());
}

void Enemy::GotHit() {
    health -= 1;
    // Sent after the subtraction, so subscribers see the new health; on the last hit this comes
    // before the death signal.
    gotHitSubject.OnNext();
    if (health <= 0) Death();
}

void Enemy::Death() {
    deadSubject.OnNext();
    if (meshRenderer) meshRenderer->SetSharedMaterial(deadMat);
    if (_animator) _animator->SetEnabled(false);
    // The body stays as a corpse; only the enemy goes (at the end of the frame).
    Engine::Destroy(*this);
}

void Enemy::ResetAnimation() {
    if (!_animator) return;
    const Engine::AnimatorStateInfo state = _animator->GetCurrentAnimatorStateInfo(0);
    // Plays the current state again from normalized time 0, its beginning.
    if (!state.name.empty()) _animator->Play(state.shortNameHash, 0, 0.0f);
}

void Enemy::Shot() {
    Game::Sounds::PlayEffect(Game::Sounds::Shot, 0, 1, true);
    if (Engine::GameObject* b = SpawnBullet()) b->transform().SetParent(transform().parent(), true);
    SpawnEffect();
}

void Enemy::Shot2() {
    Game::Sounds::PlayEffect(Game::Sounds::Shot, 0, 1, true);
    SpawnEffect();
    for (int i = 0; i < SpreadCount; ++i) {
        Engine::GameObject* b = SpawnBullet();
        // Drawn from the game's one seeded source, so a run repeats with its seed.
        const float rx = Engine::Random::Range(randX.x, randX.y);
        // Both angles are drawn even when no bullet was made, so the random sequence advances
        // equally either way.
        const float ry = Engine::Random::Range(randY.x, randY.y);
        if (!b) continue;
        Engine::Transform& t = b->transform();
        // Parented first, since the angles turned below are relative to the parent.
        t.SetParent(transform().parent(), true);
        t.SetLocalEulerAngles(t.localEulerAngles() + Engine::Vector3(rx, ry, 0));
    }
}

void Enemy::ShowRing(bool) {}

Engine::GameObject* Enemy::SpawnBullet() {
    if (!bullet) return nullptr;
    const Engine::Vector3 at = shotPos ? shotPos->position() : transform().position();
    Engine::GameObject& go = Engine::Instantiate(*bullet, at, transform().rotation());
    // The colour follows the health left at the moment of firing.
    if (auto* b = go.GetComponent<Bullet>()) b->SetColor(health);
    return &go;
}

void Enemy::SpawnEffect() {
    if (!effect) return;
    const Engine::Vector3 at = shotPos ? shotPos->position() : transform().position();
    Engine::GameObject& go = Engine::Instantiate(*effect, at, transform().rotation());
    go.transform().SetParent(transform().parent(), true);
}
