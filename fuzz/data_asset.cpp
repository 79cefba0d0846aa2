// A data asset file (tuning, level bundle, quality preset): any bytes, read as each
// registered asset type in turn — the file's "type" picks the one that reads further.
// Bad data is refused with a ResourceError (a TemplateError naming the field).
#include <typeindex>

#include "engine/render/QualitySettings.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceError.h"
#include "engine/resources/Resources.h"
#include "fuzz/GameResources.h"
#include "game/GameParameter.h"
#include "game/LevelBundle.h"

namespace {

template <typename T>
void Decode(std::span<const std::byte> bytes) {
    T asset;
    try {
        Engine::ComponentRegistry::DecodeDataAsset(bytes, "Fuzz.json", typeid(T), &asset);
    } catch (const Engine::ResourceError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::GameResourcesOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    Decode<GameParameter>(bytes);
    Decode<LevelBundle>(bytes);
    Decode<Engine::RenderPreset>(bytes);
    Engine::MainThreadQueue::Drain();
    return 0;
}
