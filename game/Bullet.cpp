#include "game/Bullet.h"

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

void Bullet::SetColor(int index) {
    if (!meshRenderer) return;
    const GameParameter defaults;
    const Engine::Color c = (gameParameter ? *gameParameter : defaults).EnemyColor(index);
    meshRenderer->GetPropertyBlock(mpb);
    mpb.SetColor("_BaseColor", c);
    mpb.SetColor("_EmissionColor", c * EmissionScale);
    meshRenderer->SetPropertyBlock(mpb);
}

void Bullet::FixedUpdate() {
    if (rb) rb->SetVelocity(transform().forward() * speed);
}

void Bullet::OnTriggerEnter(Engine::Collider& other) {
    if (other.gameObject().CompareTag("Wall")) Engine::Destroy(gameObject());
}
