/*
 * Fills the display once from the maximum health, then updates bar, number and colour together on
 * each hit. Turning towards the camera is separate and runs in LateUpdate.
 */
#include "game/EnemyView.h"

#include <string>

#include "engine/render/Camera.h"
#include "game/Enemy.h"
#include "game/HPBarSeparator.h"

void EnemyView::Awake() {
    if (!enemy) return;
    if (barSeparator) barSeparator->Setup(enemy->maxHealth);
    enemy->GotHitStream().Subscribe([this] { OnGotHit(); }).AddTo(*this);
    enemy->DeadStream().Subscribe([this] { OnDead(); }).AddTo(*this);
    // Enemy's health field starts at 0, so the opening display reads maxHealth instead.
    if (hpNumber) hpNumber->SetText(std::to_string(enemy->maxHealth));
    SetColor(enemy->maxHealth);
}

void EnemyView::SetColor(int health) {
    if (!meshRenderer) return;
    // Reads the block before writing it, so other overrides on the renderer, such as an emission
    // glow, survive the colour change.
    meshRenderer->GetPropertyBlock(mpb);
    mpb.SetColor("_BaseColor",
                 (gameParameter ? *gameParameter : GameParameter::Defaults()).EnemyColor(health));
    meshRenderer->SetPropertyBlock(mpb);
}

void EnemyView::LateUpdate() {
    Engine::Camera* camera = Engine::Camera::main();
    if (!canvasTransform || !camera) return;
    // Aims along the camera's direction, not at its position, so displays away from the screen's
    // centre stay parallel to the view.
    canvasTransform->LookAt(canvasTransform->position() + camera->transform().forward());
}

void EnemyView::OnGotHit() {
    const int health = enemy->Health();
    // The casts keep the fraction: 1 of 3 gives 0.33, where whole-number division would give 0.
    if (healthBar && enemy->maxHealth > 0)
        healthBar->SetValue(static_cast<float>(health) / static_cast<float>(enemy->maxHealth));
    if (hpNumber) hpNumber->SetText(std::to_string(health));
    SetColor(health);
}

void EnemyView::OnDead() {
    if (canvasTransform) canvasTransform->gameObject().SetActive(false);
}
