/*
 * Subscribes to the enemy's two streams and turns each event into tweens and a timed glow. A hit
 * runs Flash, which pops the number and leaves a small coroutine to end the glow; a death runs
 * Fall, which moves the body and the gun. The property block and the flash counter are shared by
 * overlapping flashes.
 */
#include "game/EnemyFeedback.h"

#include <coroutine>

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/math/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TweenExtensions.h"
#include "game/Enemy.h"

namespace {

const Engine::Color FlashGlow{1.0f, 1.0f, 1.0f, 1.0f};
const Engine::Color NoGlow{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

void EnemyFeedback::Awake() {
    if (!enemy) return;
    // The callbacks hold a raw `this`, so the subscriptions are tied to this component's lifetime.
    enemy->GotHitStream().Subscribe([this] { Flash(); }).AddTo(*this);
    enemy->DeadStream().Subscribe([this] { Fall(); }).AddTo(*this);
}

void EnemyFeedback::Flash() {
    if (healthNumber) {
        Engine::Transform& number = *healthNumber;
        // The tween runs from PopScale to the current scale, so a hit landing mid-pop must first
        // restore size one, or the number would settle too large.
        number.SetLocalScale(Engine::Vector3::one);
        Engine::DOScale(number, PopScale, PopTime)
            .From()
            .SetEase(Engine::Ease::OutBack)
            .SetUpdate(Engine::UpdateType::Normal, true)
            .SetTarget(number);
    }
    if (!body) return;
    Engine::Ref<EnemyFeedback> self(this);
    body->GetPropertyBlock(mpb);
    mpb.SetColor("_EmissionColor", FlashGlow);
    body->SetPropertyBlock(mpb);
    ++flashes;
    // Captures nothing and takes the reference as a parameter, because a parameter lives in the
    // coroutine's frame while the lambda itself is gone after this statement.
    [](Engine::Ref<EnemyFeedback> me) -> Engine::Task<> {
        co_await Engine::Delay(FlashTime, Engine::DelayType::Realtime);
        // The component may be destroyed during the wait, so `me` is tested first. Two hits 0.05 s
        // apart count to 2: the first end leaves 1 and keeps the glow, the second reaches 0 and
        // clears it.
        if (!me || --me->flashes > 0 || !me->body) co_return;
        me->body->GetPropertyBlock(me->mpb);
        me->mpb.SetColor("_EmissionColor", NoGlow);
        me->body->SetPropertyBlock(me->mpb);
    }(self)
                                             .Forget();
}

void EnemyFeedback::Fall() {
    Engine::Transform& root = transform();
    // Backwards, away from the blade, about the feet.
    const Engine::Vector3 fallen = root.eulerAngles() + Engine::Vector3(FallAngle, 0, 0);
    Engine::DORotate(root, fallen, FallTime).SetEase(Engine::Ease::InQuad).SetTarget(root);
    if (!gun) return;
    // The gun leaves the hands and lands flat beside the body.
    Engine::Transform& g = *gun;
    // Detached with its world placement kept, so the toppling body does not carry the gun along.
    g.SetParent(root.parent(), true);
    const Engine::Vector3 side = root.right() * 0.55f + root.forward() * 0.25f;
    Engine::Vector3 rest = root.position() + side;
    rest.y = root.position().y + GunRestHeight;
    Engine::DOMove(g, rest, FallTime).SetEase(Engine::Ease::InQuad).SetTarget(g);
    // Zero pitch and roll lay it flat; a yaw of 30 ends at 100.
    Engine::DORotate(g, Engine::Vector3(0, g.eulerAngles().y + 70.0f, 0), FallTime).SetTarget(g);
}
