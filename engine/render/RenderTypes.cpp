/*
 * Binds the names used in JSON assets and templates to the render module's enums, loaders, records
 * and component settings. Registration runs from enum names through assets to components, and
 * within the components the particle records and the Renderer base come before the types that use
 * them. Mesh settings take another path: a primitive's name is read as an enum value and exchanged
 * for a mesh that is built on first request and then shared.
 */
#include "engine/render/RenderTypes.h"

#include <mutex>
#include <string_view>

#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/ComponentRegistry.h"

namespace Engine {

namespace {

// The strings are the spellings that templates use, so they are part of the file format. An
// enumerator can be renamed in C++ without harm to existing templates as long as its string here
// stays the same.
void RegisterEnums() {
    EnumNames<PrimitiveType>::Set({{"Sphere", PrimitiveType::Sphere},
                                   {"Capsule", PrimitiveType::Capsule},
                                   {"Cylinder", PrimitiveType::Cylinder},
                                   {"Cube", PrimitiveType::Cube},
                                   {"Plane", PrimitiveType::Plane},
                                   {"Quad", PrimitiveType::Quad}});
    EnumNames<ShadowCastingMode>::Set({{"Off", ShadowCastingMode::Off},
                                       {"On", ShadowCastingMode::On},
                                       {"TwoSided", ShadowCastingMode::TwoSided},
                                       {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}});
    EnumNames<Light::Type>::Set(
        {{"Directional", Light::Type::Directional}, {"Point", Light::Type::Point}});
    EnumNames<Light::Shadows>::Set({{"None", Light::Shadows::None},
                                    {"Hard", Light::Shadows::Hard},
                                    {"Soft", Light::Shadows::Soft}});
    // Just the ParticleSystem enums that appear as settings get names. State and StopBehavior
    // belong to the running effect and are no template setting.
    EnumNames<ParticleSystem::SimulationSpace>::Set(
        {{"Local", ParticleSystem::SimulationSpace::Local},
         {"World", ParticleSystem::SimulationSpace::World}});
    EnumNames<ParticleSystem::ShapeType>::Set({{"None", ParticleSystem::ShapeType::None},
                                               {"Sphere", ParticleSystem::ShapeType::Sphere},
                                               {"Cone", ParticleSystem::ShapeType::Cone}});
}

void RegisterAssets() {
    // The bytes carry no terminating zero, so the text is passed with its explicit length. The
    // view does not copy them and is good only for the duration of the call.
    Resources::RegisterLoader<Material>(
        {".json"}, [](std::span<const std::byte> bytes, const std::string& file) {
            return Material::FromJson(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
        });
    // Each property is bound to the preset's own setter, so values from a file meet the same
    // checks as values set in code: an msaaSampleCount of 3 makes SetMsaaSampleCount throw
    // std::invalid_argument.
    ComponentRegistry::RegisterAsset<RenderPreset>("RenderPreset")
        .Property("name", &RenderPreset::name, &RenderPreset::SetName)
        .Property("mainLightShadowmapResolution", &RenderPreset::mainLightShadowmapResolution,
                  &RenderPreset::SetMainLightShadowmapResolution)
        .Property("msaaSampleCount", &RenderPreset::msaaSampleCount,
                  &RenderPreset::SetMsaaSampleCount)
        .Property("renderScale", &RenderPreset::renderScale, &RenderPreset::SetRenderScale);
}

// The primitive mesh of a type, made once and shared like an asset by every object whose
// template names it (MeshFilter::mesh() copies it for one that edits it): an object made
// every shot builds no mesh.
std::shared_ptr<Mesh> SharedPrimitive(PrimitiveType type) {
    static std::mutex mutex;
    // Slots are indexed by the enum's value and the array ends at Quad, so Quad must keep the
    // highest value; a primitive type added after it needs a larger array. The static pointers
    // also keep each mesh alive once the objects using it are gone.
    static std::shared_ptr<Mesh> made[static_cast<int>(PrimitiveType::Quad) + 1];
    // The lock spans both the lookup and the build, so two threads asking for the same type get
    // one mesh, the second waiting for the first.
    std::lock_guard lock(mutex);
    std::shared_ptr<Mesh>& mesh = made[static_cast<int>(type)];
    // If building throws, the slot stays null and the next request tries again.
    if (!mesh) mesh = Mesh::Primitive(type);
    return mesh;
}

// A primitive's name as a mesh setting.
std::shared_ptr<Mesh> ReadPrimitive(const Json& value, ReadContext& ctx) {
    // A null in the template means no mesh, and the component is then given a null pointer. Any
    // other value is read as a PrimitiveType, by the names set in RegisterEnums.
    if (value.is_null()) return nullptr;
    PrimitiveType type{};
    ReadValue(value, type, ctx);
    return SharedPrimitive(type);
}

void RegisterParticleModules() {
    using PS = ParticleSystem;
    // Burst is registered ahead of EmissionModule, whose bursts field is a list of them. Unlike
    // the preset properties, record fields are bound to plain data members, so no setter runs when
    // a value is stored.
    ComponentRegistry::RegisterRecord<PS::Burst>("ParticleSystem.Burst")
        .Field("time", &PS::Burst::time)
        .Field("count", &PS::Burst::count)
        .Field("cycles", &PS::Burst::cycles)
        .Field("repeatInterval", &PS::Burst::repeatInterval);
    ComponentRegistry::RegisterRecord<PS::MainModule>("ParticleSystem.MainModule")
        .Field("duration", &PS::MainModule::duration)
        .Field("loop", &PS::MainModule::loop)
        .Field("startLifetime", &PS::MainModule::startLifetime)
        .Field("startSpeed", &PS::MainModule::startSpeed)
        .Field("startSize", &PS::MainModule::startSize)
        .Field("startColor", &PS::MainModule::startColor)
        .Field("gravityModifier", &PS::MainModule::gravityModifier)
        .Field("maxParticles", &PS::MainModule::maxParticles)
        .Field("simulationSpace", &PS::MainModule::simulationSpace)
        .Field("playOnAwake", &PS::MainModule::playOnAwake)
        .Field("useUnscaledTime", &PS::MainModule::useUnscaledTime);
    ComponentRegistry::RegisterRecord<PS::EmissionModule>("ParticleSystem.EmissionModule")
        .Field("enabled", &PS::EmissionModule::enabled)
        .Field("rateOverTime", &PS::EmissionModule::rateOverTime)
        .Field("bursts", &PS::EmissionModule::bursts);
    ComponentRegistry::RegisterRecord<PS::ShapeModule>("ParticleSystem.ShapeModule")
        .Field("shapeType", &PS::ShapeModule::shapeType)
        .Field("radius", &PS::ShapeModule::radius)
        .Field("angle", &PS::ShapeModule::angle);
}

void RegisterComponents() {
    // The mesh setting needs custom code because the JSON holds a primitive's name and not a mesh
    // asset. Objects naming the same primitive receive the same shared mesh.
    ComponentRegistry::Register<MeshFilter>("MeshFilter")
        .Custom("mesh", [](MeshFilter& self, const Json& v, ReadContext& ctx) {
            self.SetSharedMesh(ReadPrimitive(v, ctx));
        });

    // The settings common to renderers are bound once here, and the derived types below take them
    // over through Base, so a setting added here reaches them too.
    ComponentRegistry::Register<Renderer>("Renderer")
        // Properties, so that loading a template loads its materials and the template
        // keeps them: an object made from it finds them in the cache.
        .Property("material", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial)
        .Property("materials", &Renderer::sharedMaterials, &Renderer::SetSharedMaterials)
        .Property("shadowCastingMode", &Renderer::shadowCastingMode,
                  &Renderer::SetShadowCastingMode)
        .Property("receiveShadows", &Renderer::receiveShadows, &Renderer::SetReceiveShadows);

    ComponentRegistry::Register<MeshRenderer>("MeshRenderer").Base<Renderer>();
    ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Base<Renderer>()
        .Custom("mesh", [](SkinnedMeshRenderer& self, const Json& v, ReadContext& ctx) {
            self.SetSharedMesh(ReadPrimitive(v, ctx));
        });

    ComponentRegistry::Register<LineRenderer>("LineRenderer")
        .Base<Renderer>()
        .Custom("positions",
                [](LineRenderer& self, const Json& v, ReadContext& ctx) {
                    // The points are read into a local list and handed over in one call, so a read
                    // that throws leaves the line's positions as they were.
                    std::vector<Vector3> points;
                    ReadValue(v, points, ctx);
                    self.SetPositions(points);
                })
        .Property("startWidth", &LineRenderer::startWidth, &LineRenderer::SetStartWidth)
        .Property("endWidth", &LineRenderer::endWidth, &LineRenderer::SetEndWidth)
        .Property("widthMultiplier", &LineRenderer::widthMultiplier,
                  &LineRenderer::SetWidthMultiplier)
        .Property("startColor", &LineRenderer::startColor, &LineRenderer::SetStartColor)
        .Property("endColor", &LineRenderer::endColor, &LineRenderer::SetEndColor)
        .Property("useWorldSpace", &LineRenderer::useWorldSpace, &LineRenderer::SetUseWorldSpace)
        .Property("loop", &LineRenderer::loop, &LineRenderer::SetLoop);

    // A trail has no positions setting, unlike a line: its points are recorded while it runs, by
    // the Record call in RenderRegistry::Animate.
    ComponentRegistry::Register<TrailRenderer>("TrailRenderer")
        .Base<Renderer>()
        .Property("time", &TrailRenderer::time, &TrailRenderer::SetTime)
        .Property("emitting", &TrailRenderer::emitting, &TrailRenderer::SetEmitting)
        .Property("minVertexDistance", &TrailRenderer::minVertexDistance,
                  &TrailRenderer::SetMinVertexDistance)
        .Property("startWidth", &TrailRenderer::startWidth, &TrailRenderer::SetStartWidth)
        .Property("endWidth", &TrailRenderer::endWidth, &TrailRenderer::SetEndWidth)
        .Property("widthMultiplier", &TrailRenderer::widthMultiplier,
                  &TrailRenderer::SetWidthMultiplier)
        .Property("startColor", &TrailRenderer::startColor, &TrailRenderer::SetStartColor)
        .Property("endColor", &TrailRenderer::endColor, &TrailRenderer::SetEndColor);

    RegisterParticleModules();
    // The modules are public data and bind as fields. The seed has to go through its setter,
    // because that also reseeds the generator; storing the number alone would leave the random
    // sequence unchanged.
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem")
        .Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission)
        .Field("shape", &ParticleSystem::shape)
        .Property("randomSeed", &ParticleSystem::randomSeed, &ParticleSystem::SetRandomSeed);

    // It adds no setting of its own, since what it draws comes from the ParticleSystem on the same
    // object.
    ComponentRegistry::Register<ParticleSystemRenderer>("ParticleSystemRenderer").Base<Renderer>();

    ComponentRegistry::Register<Light>("Light")
        .Property("lightType", &Light::type, &Light::SetType)  // "type" names the component
        .Property("color", &Light::color, &Light::SetColor)
        .Property("intensity", &Light::intensity, &Light::SetIntensity)
        .Property("range", &Light::range, &Light::SetRange)
        .Property("shadows", &Light::shadows, &Light::SetShadows);
}

}  // namespace

// Keep the enum names first, ahead of the settings whose values are read by those names. Calling
// this again does not rebuild primitive meshes, which live in SharedPrimitive's statics and not in
// the registries.
void RegisterRenderTypes() {
    RegisterEnums();
    RegisterAssets();
    RegisterComponents();
}

}  // namespace Engine
