#include "game/Barrel.h"

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "game/GameSounds.h"
#include "game/Player.h"

namespace {

// Takes the collider out at the start of the next physics step, so that the contact being
// delivered now still reaches the hero, whichever side hears it first.
Engine::Task<> DisableAtNextStep(Engine::Ref<Engine::Collider> collider) {
    co_await Engine::NextFixedStep();
    if (collider) collider->SetEnabled(false);
}

}  // namespace

void Barrel::OnTriggerEnter(Engine::Collider& other) {
    if (!other.gameObject().GetComponent<Player>()) return;
    if (modelRoot) modelRoot->SetActive(false);
    Game::Sounds::PlayEffect(Game::Sounds::Explosion);
    if (coll) DisableAtNextStep(coll.Get()).Forget();
    if (explosionFx) {
        explosionFx->gameObject().SetActive(true);
        explosionFx->Play();
    }
}
