// An enemy's health display: a world-space bar with one separator per point, a number,
// and the body's colour by current health. The display turns to face the same way as
// the camera every frame; it disappears when the enemy dies.
#pragma once

#include <memory>

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameParameter.h"

class Enemy;
class HPBarSeparator;

class EnemyView : public Engine::Component {
public:
    // --- settings (template) ---
    Engine::Ref<Engine::Slider> healthBar;  // 0 to 1
    Engine::Ref<Engine::Transform> canvasTransform;
    Engine::Ref<HPBarSeparator> barSeparator;
    Engine::Ref<Engine::Text> hpNumber;
    Engine::Ref<Engine::Renderer> meshRenderer;
    std::shared_ptr<const GameParameter> gameParameter;
    Engine::Ref<Enemy> enemy;
    // Reused for every colour change, so the shared body material is never copied.
    Engine::MaterialPropertyBlock mpb;

    // The body colour of an enemy with this health ("_BaseColor").
    void SetColor(int health);

    void Awake() override;
    void LateUpdate() override;

private:
    void OnGotHit();
    void OnDead();
};
