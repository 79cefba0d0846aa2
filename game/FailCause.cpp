/*
 * Looks up the killer once when enabled, then places the marker over it every frame. The caption
 * and the marker are hidden when no killer is found.
 */
#include "game/FailCause.h"

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/Barrel.h"
#include "game/Player.h"

namespace Game::UI {

std::string FailCause::Caption(const Engine::GameObject& killer) {
    return killer.GetComponent<Barrel>() ? "Caught in the blast" : "Hit by a bullet";
}

void FailCause::OnEnable() {
    // Cleared first, so a killer from an earlier opening is not shown again.
    killer = nullptr;
    for (Player* player : gameObject().world().FindObjectsOfType<Player>(true))
        if (player->IsDead() && player->KilledBy()) killer = player->KilledBy();
    if (caption) {
        caption->gameObject().SetActive(static_cast<bool>(killer));
        if (killer) caption->SetText(Caption(*killer));
    }
    if (marker) marker->gameObject().SetActive(static_cast<bool>(killer));
    // Places the marker at once, without waiting for the next LateUpdate.
    LateUpdate();
}

void FailCause::LateUpdate() {
    Engine::Camera* camera = Engine::Camera::main();
    // Once the killer is gone the marker keeps its last place.
    if (!killer || !marker || !camera) return;
    const Engine::Vector3 screen = camera->WorldToScreenPoint(killer->transform().position());
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Screen pixels become layout units: x 600 at scale 2 is 300.
    marker->SetAnchoredPosition({screen.x / scale, screen.y / scale});
}

}  // namespace Game::UI
