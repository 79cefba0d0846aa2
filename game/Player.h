// The hero: runs along a drawn path when the level says so, slashes every enemy whose
// trigger volume it enters (one hit per entry), and dies when a bullet or a barrel
// touches it. Every kill is published on OnKillEnemyStream. World units and seconds;
// `speed` is an inverse speed, seconds per world unit of path.
#pragma once

#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/async/Task.h"
#include "engine/async/Tween.h"
#include "engine/events/Subject.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Enemy;

class Player : public Engine::Component {
public:
    // Effects are spawned this far above the point they mark.
    static constexpr float EffectHeight = 1.5f;

    // --- settings (level template) ---
    Engine::Ref<Engine::CapsuleCollider> collider;
    Engine::Ref<Engine::TrailRenderer> trail;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::SkinnedMeshRenderer> meshRenderer;
    std::shared_ptr<Engine::Material> deadMat;
    std::shared_ptr<const Engine::GameObjectTemplate> hitEffect;
    Engine::Ref<Engine::GameObject> ring;
    float speed = 0.1f;
    Engine::Ref<Engine::GameObject> startTapTrigger;

    // The run in progress (an empty handle when none).
    Engine::Tweener moveTween;

    // Runs through `positions` in order, taking distance × speed seconds of game time;
    // ends at the last point, or early when the hero dies. An empty list ends at once
    // and leaves the hero where it stands.
    Engine::Task<> MoveAsync(const std::vector<Engine::Vector3>& positions, float distance);
    void RingSet(bool set);
    // Spawns `effect` 1.5 units above `pos`, under the hero's parent.
    void InsEffect(const std::shared_ptr<const Engine::GameObjectTemplate>& effect,
                   const Engine::Vector3& pos);

    bool IsDead() const { return isDead; }
    void SetIsDead(bool dead) { isDead = dead; }
    // What killed the hero (the bullet or the barrel), while it lasts; null before death.
    Engine::GameObject* KilledBy() const { return killedBy.Get(); }
    Engine::Subject<Enemy*>& OnKillEnemyStream() { return onKillEnemySubject; }

    // Called by the hero's animation data.
    void AnimatorUpdateModeSet();
    void AnimatorSpeedSet(float animatorSpeed);
    void TrailSet(bool set);
    void TrailTimeSet(float time);

    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    // A bullet or a barrel reached the hero; `hitEffectAtHero` spawns the hit effect.
    void Die(bool hitEffectAtHero);

    bool isDead = false;
    Engine::Ref<Engine::GameObject> killedBy;
    Engine::Subject<Enemy*> onKillEnemySubject;
};
