/*
 * Passes a template on to the engine's Instantiate; `false` means its placement is not taken as a
 * world placement.
 */
#include "game/GameUtilities.h"

#include "engine/resources/Instantiate.h"

Engine::GameObject& GameUtilities::InstantiateTemplate(const Engine::GameObjectTemplate& tmpl,
                                                       Engine::Transform* parent) {
    return Engine::Instantiate(tmpl, parent, false);
}
