/*
 * Loads the screen's template before touching the scene, so a failed load throws with the scene's
 * objects still as they were.
 */
#include "app/ErrorScreen.h"

#include <stdexcept>
#include <vector>

#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"

namespace App {

void ShowErrorScreen(Engine::World& world, const std::string& message) {
    const auto screen = Engine::Resources::Load<Engine::GameObjectTemplate>(ErrorScreenPath);
    if (!screen)
        throw std::runtime_error(std::string("no error screen at '") + ErrorScreenPath + "'");
    // Off, not destroyed: the scene's objects go with the world, in their usual order.
    std::vector<Engine::GameObject*> roots;
    // Gathered first, so that nothing SetActive sets off can change the object list while it is
    // being walked.
    for (const auto& go : world.Objects())
        if (go && !go->transform().parent()) roots.push_back(go.get());
    for (Engine::GameObject* root : roots) root->SetActive(false);

    // Made only after the roots were gathered, or the screen would be switched off with them.
    Engine::GameObject& shown = Engine::Instantiate(*screen);
    // With no Text on an object named "Message", the screen still shows, just without the reason.
    for (Engine::Text* text : shown.GetComponentsInChildren<Engine::Text>())
        if (text->gameObject().Name() == "Message") text->SetText(message);
}

}  // namespace App
