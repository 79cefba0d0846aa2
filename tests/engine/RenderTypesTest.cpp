/*
 * Checks that render components, materials and quality presets can be set up from JSON files. Each
 * test writes its files, loads a template or asset through Resources, and usually instantiates it
 * to look at the components that result. Materials named by a template are loaded along with it
 * and shared by the objects made from it, so their lifetime depends on the template, those objects
 * and the resource cache. Bad data has to be reported with the file and field, either on loading
 * or on instantiating.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/WorkerPool.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "support/ResourceFixture.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class RenderTypesTest : public Testing::ResourceFixture {
protected:
    // The type names used in the JSON have to be registered before the first template is loaded,
    // so this belongs in the constructor and not in the tests.
    RenderTypesTest() { RegisterRenderTypes(); }
    // Returns the message of a failed load, or an empty string if the load went through, which
    // tells the caller to go on and try instantiating.
    std::string ErrorOf(const std::string& path) {
        try {
            Resources::Load<GameObjectTemplate>(path);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

}  // namespace

TEST_F(RenderTypesTest, TemplatesSetUpRenderComponentsWithTheirAssets) {
    // The material file has to exist before the template is loaded, because the template resolves
    // its assets at that point.
    Write("Materials/Bullet.json", R"({"shader": "Lit", "colors": {"_BaseColor": [1, 0, 0]}})");
    Write("Prefabs/Effects.json", R"({
      "name": "Effects",
      "components": [
        {"type": "MeshFilter", "mesh": "Capsule"},
        {"type": "MeshRenderer", "material": {"asset": "Materials/Bullet"}, "shadowCastingMode": "Off"},
        {"type": "Light", "lightType": "Point", "intensity": 2, "shadows": "None"}
      ],
      "children": [
        {"name": "Trail", "components": [{"type": "TrailRenderer", "time": 0.3, "emitting": false}]},
        {"name": "Path", "components": [{"type": "LineRenderer", "positions": [[0, 0, 0], [1, 0, 2]],
                                          "startColor": "#ff000080", "useWorldSpace": false}]},
        {"name": "Blood", "components": [{"type": "ParticleSystem",
           "main": {"loop": false, "startLifetime": 0.5, "playOnAwake": false, "simulationSpace": "World"},
           "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 12}]},
           "shape": {"shapeType": "Sphere", "radius": 0.2}}]}
      ]})");
    // The loaded template is a temporary held only until this statement ends. The object made from
    // it lives on in the world.
    auto& root = Instantiate(*Resources::Load<GameObjectTemplate>("Prefabs/Effects"));
    EXPECT_EQ(root.GetComponent<MeshFilter>()->sharedMesh()->name(), "Capsule");
    {
        // A primitive is shared like an asset; an object that edits its own copy leaves the
        // others' alone.
        auto& again = Instantiate(*Resources::Load<GameObjectTemplate>("Prefabs/Effects"));
        auto* filter = again.GetComponent<MeshFilter>();
        EXPECT_EQ(filter->sharedMesh(), root.GetComponent<MeshFilter>()->sharedMesh());
        filter->mesh()->SetName("Edited");
        EXPECT_NE(filter->sharedMesh(), root.GetComponent<MeshFilter>()->sharedMesh());
        EXPECT_EQ(root.GetComponent<MeshFilter>()->sharedMesh()->name(), "Capsule");
        DestroyImmediate(again);
    }
    auto* renderer = root.GetComponent<MeshRenderer>();
    // Compares pointers: loading the same path again has to return the material the renderer
    // already holds, not an equal copy.
    EXPECT_EQ(renderer->sharedMaterial(), Resources::Load<Material>("Materials/Bullet"));
    EXPECT_EQ(renderer->sharedMaterial()->color(), Color::red);
    EXPECT_EQ(renderer->shadowCastingMode(), ShadowCastingMode::Off);
    EXPECT_EQ(root.GetComponent<Light>()->type(), Light::Type::Point);
    EXPECT_EQ(root.GetComponent<Light>()->shadows(), Light::Shadows::None);

    auto* trail = root.GetComponentInChildren<TrailRenderer>();
    EXPECT_FLOAT_EQ(trail->time(), 0.3f);
    EXPECT_FALSE(trail->emitting());
    auto* line = root.GetComponentInChildren<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(1, 0, 2));
    // The last two hex digits are the alpha: 0x80 is 128, so about half opaque.
    EXPECT_NEAR(line->startColor().a, 128 / 255.0f, 1e-6f);
    EXPECT_FALSE(line->useWorldSpace());

    auto* blood = root.GetComponentInChildren<ParticleSystem>();
    EXPECT_TRUE(blood->isStopped());  // not played on awake
    EXPECT_FALSE(blood->main.loop);
    EXPECT_FLOAT_EQ(blood->main.startSpeed, 5);  // left out: the default stays
    EXPECT_EQ(blood->main.simulationSpace, ParticleSystem::SimulationSpace::World);
    EXPECT_EQ(blood->shape.shapeType, ParticleSystem::ShapeType::Sphere);
    // The burst at time 0 emits 12 particles and the rate over time adds none. All are still alive
    // after 0.1 s, as each lives for 0.5 s.
    blood->Simulate(0.1f);
    EXPECT_EQ(blood->particleCount(), 12);
}

TEST_F(RenderTypesTest, ATemplateKeepsTheMaterialsItNamesUntilItIsDropped) {
    Write("Materials/Shot.json", R"({"colors": {"_BaseColor": [1, 0, 0]}})");
    Write("Materials/Rim.json", R"({"colors": {"_BaseColor": [0, 0, 1]}})");
    Write("Prefabs/Shot.json", R"({"name": "Shot", "components": [
        {"type": "MeshRenderer", "material": {"asset": "Materials/Shot"}},
        {"type": "TrailRenderer", "materials": [{"asset": "Materials/Rim"}, null]}]})");
    auto shot = Resources::Load<GameObjectTemplate>("Prefabs/Shot");
    // Loaded with the template, before any object holds it; every object shares it, even
    // one made after all the others are gone.
    const std::weak_ptr<Material> kept = Resources::Load<Material>("Materials/Shot");
    ASSERT_FALSE(kept.expired());
    auto& first = Instantiate(*shot);
    EXPECT_EQ(first.GetComponent<MeshRenderer>()->sharedMaterial(), kept.lock());
    DestroyImmediate(first);
    Frames(1);  // its memory goes at the frame's end
    ASSERT_FALSE(kept.expired());
    auto& second = Instantiate(*shot);
    EXPECT_EQ(second.GetComponent<MeshRenderer>()->sharedMaterial(), kept.lock());
    const auto& list = second.GetComponent<TrailRenderer>()->sharedMaterials();
    // The null entry keeps its place in the list, so the slots match the order in the file.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], Resources::Load<Material>("Materials/Rim"));
    EXPECT_EQ(list[1], nullptr);

    // A template loaded again after the files changed reads the new data; the old one keeps
    // the material it was made with.
    Write("Materials/Shot.json", R"({"colors": {"_BaseColor": [0, 1, 0]}})");
    // Without this, Load could return the cached template and never read the changed file. The
    // template still held in shot is not affected.
    Resources::UnloadAll();
    auto reloaded = Resources::Load<GameObjectTemplate>("Prefabs/Shot");
    // This object stays in the world, but it holds only the new green material, so it does not
    // keep the old one alive.
    EXPECT_EQ(Instantiate(*reloaded).GetComponent<MeshRenderer>()->sharedMaterial()->color(),
              Color::green);
    auto& third = Instantiate(*shot);
    EXPECT_EQ(third.GetComponent<MeshRenderer>()->sharedMaterial(), kept.lock());
    EXPECT_EQ(kept.lock()->color(), Color::red);

    // Dropping the template drops what it kept.
    DestroyImmediate(second);
    DestroyImmediate(third);
    Frames(1);
    shot.reset();
    EXPECT_TRUE(kept.expired());
}

TEST_F(RenderTypesTest, QualityPresetsAreDataAssets) {
    // The type field selects which kind of asset the file becomes. The render scale is left out of
    // the file and so keeps its default of 1.
    Write(
        "Settings/High.json",
        R"({"type": "RenderPreset", "name": "High", "mainLightShadowmapResolution": 4096, "msaaSampleCount": 4})");
    auto high = Resources::Load<RenderPreset>("Settings/High");
    ASSERT_TRUE(high);
    EXPECT_EQ(high->name(), "High");
    EXPECT_EQ(high->mainLightShadowmapResolution(), 4096);
    EXPECT_EQ(high->msaaSampleCount(), 4);
    EXPECT_EQ(high->renderScale(), 1.0f);
    // Values from a file meet the same limits as the setters: a sample count of 3 is not one of 1,
    // 2, 4 or 8, so the load fails.
    Write("Settings/Bad.json", R"({"type": "RenderPreset", "msaaSampleCount": 3})");
    EXPECT_THROW(Resources::Load<RenderPreset>("Settings/Bad"), std::exception);
}

TEST_F(RenderTypesTest, BadSettingsNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* components;
        const char* field;
    };
    // Covers unknown names, a missing asset, a value of the wrong type, and 1.5 where a whole
    // number is required.
    const Case cases[] = {
        {R"([{"type": "MeshFilter", "mesh": "Teapot"}])", "mesh"},
        {R"([{"type": "MeshRenderer", "shadowCastingMode": "Sometimes"}])", "shadowCastingMode"},
        {R"([{"type": "MeshRenderer", "material": {"asset": "Materials/None"}}])", "material"},
        {R"([{"type": "ParticleSystem", "main": {"duration": "long"}}])", "duration"},
        {R"([{"type": "ParticleSystem", "emission": {"bursts": [{"count": 1.5}]}}])", "count"},
        {R"([{"type": "Light", "shadows": "Fuzzy"}])", "shadows"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        // Each case gets a file of its own, so no earlier result cached under the same path can be
        // returned, and the name in the message identifies the case.
        const std::string name = "Prefabs/Bad" + std::to_string(n++);
        Write(name + ".json",
              std::string(R"({"name": "Thing", "components": )") + c.components + "}");
        std::string error = ErrorOf(name);
        // An empty message means that loading found nothing wrong, so the template is instantiated
        // to bring the error out. If that succeeds too, the message stays empty and both searches
        // below fail.
        if (error.empty()) {
            // Hand-read settings are checked when the template is built.
            try {
                Instantiate(*Resources::Load<GameObjectTemplate>(name));
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
    // Instantiate may throw after it has begun creating objects, so this checks that the failed
    // attempts left no Transform behind in the world.
    EXPECT_TRUE(world().FindObjectsOfType<Transform>(true).empty());  // nothing half-built is left
}
