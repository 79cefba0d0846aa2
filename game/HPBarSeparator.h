// The marks on an enemy's health bar: one mark per point of health between the ends,
// placed evenly along the bar. Layout units.
#pragma once

#include <memory>

#include "engine/resources/GameObjectTemplate.h"
#include "engine/scene/Component.h"

class HPBarSeparator : public Engine::Component {
public:
    // --- settings (template) ---
    std::shared_ptr<const Engine::GameObjectTemplate> separatorTemplate;  // one mark
    float barWidth = 100;

    // maxHealth - 1 marks at barWidth / maxHealth × k; none below 2.
    void Setup(int maxHealth);
};
