// The level bundle, the data asset the level loop plays from: any bytes. Bad data is
// refused with a ResourceError; each template a bundle names, asked for, loads with a
// name or is refused with a ResourceError too.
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
    for (const auto& level : bundle.Levels) {
        if (!level) continue;
        try {
            const auto loaded = level.Get();
            Fuzz::Require(loaded && !loaded->Name().empty(), "a level's template has a name");
        } catch (const Engine::ResourceError&) {
        }
    }
    Engine::MainThreadQueue::Drain();
    return 0;
}
