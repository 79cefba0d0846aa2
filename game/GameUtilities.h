// Small helpers for building scenes from templates.
#pragma once

#include "engine/resources/GameObjectTemplate.h"
#include "engine/scene/GameObject.h"

class GameUtilities {
public:
    GameUtilities() = delete;

    // A fresh instance of `tmpl` as a child of `parent` (the top of the scene when null),
    // its placement taken relative to the parent. Bad template data throws as Instantiate does.
    static Engine::GameObject& InstantiateTemplate(const Engine::GameObjectTemplate& tmpl,
                                                   Engine::Transform* parent);
};
