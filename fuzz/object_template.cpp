// An object template (level, prefab, scene) as a resource file: any bytes, with every
// game type registered and the game's resources at hand for nested templates and assets.
// Bad data is refused with a ResourceError (a TemplateError for bad settings).
#include <memory>

#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/ResourceError.h"
#include "engine/resources/Resources.h"
#include "fuzz/GameResources.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::GameResourcesOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
