// An enemy: a whole-number health that loses one point per slash of the hero and dies
// at 0, leaving its body as a corpse. Its shots come from its own animation, whose
// events call Shot (one bullet) or Shot2 (a spread of six). Besides its body's trigger
// volume it has a larger, more forgiving one (fuzzyCollider). Angles in degrees, world units.
#pragma once

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/events/Subject.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Enemy : public Engine::Component {
public:
    static constexpr int SpreadCount = 6;  // bullets per Shot2

    // --- settings (level template) ---
    int maxHealth = 1;
    std::shared_ptr<const Engine::GameObjectTemplate> bullet;  // carries a Bullet
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::SkinnedMeshRenderer> meshRenderer;
    std::shared_ptr<Engine::Material> deadMat;
    std::shared_ptr<const Engine::GameObjectTemplate> effect;  // muzzle effect
    Engine::Ref<Engine::Transform> shotPos;
    Engine::Ref<Engine::CapsuleCollider> fuzzyCollider;
    Engine::Ref<Engine::Transform> fuzzy;
    Engine::Vector3 fuzzyPos;
    Engine::Vector2 randX;  // (min, max) extra pitch of each spread bullet
    Engine::Vector2 randY;  // (min, max) extra yaw of each spread bullet

    Engine::Subject<>& GotHitStream() { return gotHitSubject; }
    Engine::Subject<>& DeadStream() { return deadSubject; }

    int Health() const { return health; }
    void SetHealth(int value) { health = value; }
    int MaxHealth() const { return maxHealth; }
    bool Dead() const { return health <= 0; }
    // Whether the hero's current contact may still deal a hit (the hero manages it).
    bool Damageable() const { return damageable; }
    void SetDamageable(bool value) { damageable = value; }

    // One slash: one point less, and death at 0.
    void GotHit();
    void Death();
    // Restarts the current animation state, which fires the enemy's shots.
    void ResetAnimation();
    void Shot();
    void Shot2();
    // Nothing is marked while a stroke is drawn.
    void ShowRing(bool show);

    void Awake() override;
    void Start() override;

private:
    // A bullet from the muzzle, coloured by health, under the enemy's parent.
    Engine::GameObject* SpawnBullet();
    void SpawnEffect();

    Engine::Subject<> gotHitSubject;
    Engine::Subject<> deadSubject;
    int health = 0;
    bool damageable = true;
};
