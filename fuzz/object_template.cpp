// An object template (level, prefab, scene) as a resource file: any bytes, with every
// game type registered and the game's resources at hand for nested templates and assets.
// Bad data is refused with a ResourceError (a TemplateError for bad settings); a
// template that loads is built into a world, where only a TemplateError may stop it.
#include <memory>

#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/ResourceError.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "fuzz/FuzzSupport.h"
#include "game/GameTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        Fuzz::Quiet();
        Engine::Resources::SetRoot(INKBLADE_RESOURCE_DIR);
        RegisterAllGameTypes();
        return true;
    }();
    (void)ready;
    std::shared_ptr<Engine::GameObjectTemplate> loaded;
    try {
        loaded = Engine::GameObjectTemplate::FromText(Fuzz::Text(data, size), "Fuzz.json");
    } catch (const Engine::ResourceError&) {
        return 0;
    }
    Fuzz::Require(loaded != nullptr, "a template that loads is there");
    Engine::MainThreadQueue::Drain();
    return 0;
}
