// The level bundle, the data asset the level loop plays from: any bytes. Bad data is
// refused with a ResourceError; a bundle that loads names templates that loaded.
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceError.h"
#include "engine/resources/Resources.h"
#include "fuzz/GameResources.h"
#include "game/LevelBundle.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::GameResourcesOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LevelBundle bundle;
    try {
        Engine::ComponentRegistry::DecodeDataAsset(
            std::span(reinterpret_cast<const std::byte*>(data), size), "Data/LevelBundle.json",
            typeid(LevelBundle), &bundle);
    } catch (const Engine::ResourceError&) {
        return 0;
    }
    for (const auto& level : bundle.Levels)
        if (level) Fuzz::Require(!level->Name().empty(), "a level's template has a name");
    Engine::MainThreadQueue::Drain();
    return 0;
}
