/*
 * Carries the hero through one run and, if it comes to that, its death. MoveAsync starts the path
 * tween and waits on it; meanwhile the trigger callbacks deal out hits and may call Die. Die kills
 * the tween, which lets MoveAsync finish before Die itself goes on. The isDead flag links the two
 * sides: once it is set, OnTriggerEnter neither hits nor dies again.
 */
#include "game/Player.h"

#include <coroutine>

#include "engine/async/Awaitables.h"
#include "engine/resources/Instantiate.h"
#include "engine/scene/Time.h"
#include "engine/scene/TweenExtensions.h"
#include "game/Barrel.h"
#include "game/Bullet.h"
#include "game/DeathFX.h"
#include "game/Enemy.h"
#include "game/GameSounds.h"

using Engine::Vector3;

namespace {

// Takes a collider out at the start of the next physics step, so that the contact being
// delivered now still reaches the other side (a barrel still explodes).
Engine::Task<> DisableAtNextStep(Engine::Ref<Engine::Collider> collider) {
    co_await Engine::NextFixedStep();
    if (collider) collider->SetEnabled(false);
}

}  // namespace

void Player::Awake() {
    RingSet(false);
}

Engine::Task<> Player::MoveAsync(const std::vector<Vector3>& positions, float distance) {
    // Taken before the wait, because afterwards this handle is what tells whether the hero still
    // exists.
    Engine::Ref<Player> self(this);
    if (startTapTrigger) startTapTrigger->SetActive(false);
    if (animator) animator->Play("Run");
    if (trail) trail->SetEnabled(true);
    // At the default speed of 0.1, a distance of 20 takes 20 × 0.1 = 2 seconds.
    if (!positions.empty()) {
        // The stroke's list is reused by the next stroke: the tween keeps its own copy.
        moveTween = Engine::DOPath(transform(), positions, distance * speed,
                                   Engine::PathType::Linear, Engine::PathMode::Full3D)
                        .SetEase(Engine::Ease::Linear)
                        .SetUpdate(Engine::UpdateType::Fixed, false)
                        .SetLookAt(0.05f, Vector3::up);
        co_await moveTween;
        if (!self) co_await std::suspend_always{};  // gone with its level: never resumes
    }
    // Reached after a full run, an empty list and a death alike, so a changed time scale does not
    // outlast the run.
    Engine::Time::SetTimeScale(1);
    if (trail) trail->SetEnabled(false);
    if (animator) animator->Play("Finish");
    if (startTapTrigger) startTapTrigger->SetActive(true);
}

void Player::RingSet(bool set) {
    if (ring) ring->SetActive(set);
}

void Player::InsEffect(const std::shared_ptr<const Engine::GameObjectTemplate>& effect,
                       const Vector3& pos) {
    if (!effect) return;
    Engine::GameObject& go = Engine::Instantiate(*effect, pos, Engine::Quaternion::identity);
    go.transform().SetParent(transform().parent(), true);
    // Lifts the effect only once it has its parent, in world space: a point at height 0 gives an
    // effect at 1.5.
    go.transform().SetPosition(go.transform().position() + Vector3::up * EffectHeight);
}

void Player::OnTriggerEnter(Engine::Collider& other) {
    Engine::GameObject& go = other.gameObject();
    // Damageable is cleared on the hit and set again in OnTriggerExit, which is what limits an
    // entry to one hit.
    if (auto* enemy = go.GetComponent<Enemy>(); enemy && enemy->Damageable() && !isDead) {
        enemy->SetDamageable(false);
        if (animator) animator->Play("Slash");
        Game::Sounds::PlayEffect(Game::Sounds::Slash);
        enemy->GotHit();
        InsEffect(hitEffect, enemy->transform().position());
        // Asked after GotHit, so a hit that leaves the enemy alive publishes no kill.
        if (enemy->Dead()) {
            if (auto* fx = go.GetComponent<DeathFX>()) fx->PlayFX();
            onKillEnemySubject.OnNext(enemy);
        }
    }
    if (go.GetComponent<Bullet>() && !isDead) {
        // Set before Die, since the level resumes inside that call and may ask KilledBy.
        killedBy = &go;
        Die(true);
    }
    // Reads isDead afresh: an object that is both Bullet and Barrel has already killed the hero
    // above.
    if (go.GetComponent<Barrel>() && !isDead) {
        killedBy = &go;
        Die(false);
    }
}

void Player::OnTriggerExit(Engine::Collider& other) {
    if (auto* enemy = other.gameObject().GetComponent<Enemy>(); enemy && !enemy->Damageable())
        enemy->SetDamageable(true);
}

void Player::Die(bool hitEffectAtHero) {
    // Marked first: stopping the run resumes the level inside this call, and the level
    // must already see the death there.
    isDead = true;
    if (auto* fx = GetComponent<DeathFX>()) fx->PlayFX();
    if (hitEffectAtHero) InsEffect(hitEffect, transform().position());
    moveTween.Kill(false);
    if (trail) {
        Engine::TrailRenderer* t = trail.Get();
        // The trail's time runs from 1 to 0 in 0.2 seconds, whatever it was before.
        Engine::Tween::To([] { return 1.0f; }, [t](float time) { t->SetTime(time); }, 0.0f, 0.2f)
            .SetUpdate(Engine::UpdateType::Fixed, true)
            .SetTarget(*t);
    }
    if (meshRenderer) meshRenderer->SetSharedMaterial(deadMat);
    // Follows the Kill above, because the resumed MoveAsync still plays "Finish" on this animator.
    if (animator) animator->SetEnabled(false);
    SetEnabled(false);
    // Contacts that arrive before that step are turned away by the isDead checks.
    if (collider) DisableAtNextStep(collider.Get()).Forget();
}

void Player::AnimatorUpdateModeSet() {
    if (animator) animator->SetUpdateMode(Engine::AnimatorUpdateMode::UnscaledTime);
}

void Player::AnimatorSpeedSet(float animatorSpeed) {
    if (animator) animator->SetSpeed(animatorSpeed);
}

void Player::TrailSet(bool set) {
    if (trail) trail->SetEnabled(set);
}

void Player::TrailTimeSet(float time) {
    if (trail) trail->SetTime(time);
}
