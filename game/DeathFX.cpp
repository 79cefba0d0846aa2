/*
 * Runs the splash as a coroutine that waits for the hips to slow down; without hips it plays after
 * the delay, where the effect already stands.
 */
#include "game/DeathFX.h"

#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"

void DeathFX::PlayFX() {
    StartCoroutine(CoPlayFX());
}

Engine::Routine DeathFX::CoPlayFX() {
    co_yield Engine::WaitForSeconds{SettleDelay};
    while (hips && hips->velocity().magnitude() > RestSpeed) co_yield Engine::WaitForFixedUpdate{};
    if (!bloodFX) co_return;
    Engine::RaycastHit hit;
    // When the ray finds no ground, the effect keeps its position and still plays.
    if (hips && Engine::Physics::Raycast(hips->position(), Engine::Vector3::down, hit,
                                         Engine::Mathf::Infinity, GroundMask))
        bloodFX->transform().SetPosition(hit.point() + Engine::Vector3::up * LiftAboveGround);
    bloodFX->gameObject().SetActive(true);
    bloodFX->Play();
}
