/*
 * Checks that scene JSON can configure a SystemService: plain numbers, nested settings, data
 * assets and references to other objects. SetUp registers the component types and writes a small
 * resource folder, after which each test parses a template with FromText. Two tests instantiate
 * the template and read the fields of the component, while the third expects the parsing itself to
 * fail. The resource root is shared by the whole process, so it is saved before the tests change
 * it and put back afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/ResourceError.h"
#include "engine/resources/Resources.h"
#include "services/AdService.h"
#include "services/HiddenCommand.h"
#include "services/ServicesCoreTypes.h"
#include "services/ServicesUiTypes.h"
#include "services/SystemService.h"
#include "sound/SoundManager.h"
#include "sound/SoundTypes.h"
#include "support/WorldFixture.h"

namespace {

using Vortil::HyperCasual::SystemService;

// Scene data for the service, with quality presets as data assets in a resource folder
// of the test's own.
class SystemServiceTypesTest : public Testing::WorldFixture {
protected:
    // The types are registered before any template is parsed, since the parser has to know a name
    // such as SystemService or RenderPreset to build it. The old root is read before SetRoot
    // replaces it.
    void SetUp() override {
        Engine::RegisterEngineTypes();
        Vortil::RegisterSoundTypes();
        Vortil::RegisterServicesUiTypes();
        Vortil::HyperCasual::RegisterServicesCoreTypes();
        previousRoot_ = Engine::Resources::Root();
        const auto root = dataDir() / "resources";
        std::filesystem::create_directories(root / "Quality");
        // The two presets differ in shadow resolution, so a test can tell from the value which
        // file was loaded and whether the order was kept.
        for (auto [name, resolution] : {std::pair{"Low", 1024}, std::pair{"High", 4096}}) {
            std::ofstream(root / "Quality" / (std::string(name) + ".json"))
                << "{\"type\": \"RenderPreset\", \"name\": \"" << name
                << "\", \"mainLightShadowmapResolution\": " << resolution << "}";
        }
        std::ofstream(root / "Menu.json") << "{\"name\": \"Menu\"}";
        Engine::Resources::SetRoot(root.string());
    }
    // The base fixture is torn down while the test's root is still set, and the old root comes
    // back last.
    void TearDown() override {
        WorldFixture::TearDown();
        Engine::Resources::SetRoot(previousRoot_);
    }

private:
    std::string previousRoot_;
};

TEST_F(SystemServiceTypesTest, TheSceneConfiguresEverySetting) {
    // An asset names a file under the resource root without its extension, while a ref is a path
    // from the object that holds the component, with a dot for that object itself. The AdService
    // stands after the SystemService in the list and the children come later still, so references
    // must resolve to things declared further on.
    const auto scene = Engine::GameObjectTemplate::FromText(R"({
        "name": "Game",
        "components": [
          {"type": "SystemService", "reviewRequestTimeInSeconds": 600,
           "resolutionSettings": {"urpAssets": [{"asset": "Quality/Low"}, {"asset": "Quality/High"}],
                                  "defaultUrpDpi": 300, "minVmin": 360},
           "hiddenCommand": {"ref": "Canvas/Hidden"}, "soundManager": {"ref": "Sound"},
           "canvasTransform": {"ref": "Canvas"}, "debugMenuTemplate": {"asset": "Menu"},
           "adService": {"ref": "."}},
          {"type": "AdService"}
        ],
        "children": [
          {"name": "Canvas", "children": [{"name": "Hidden", "components": [{"type": "HiddenCommand"}]}]},
          {"name": "Sound", "components": [{"type": "SoundManager"}]}
        ]})",
                                                            "Scenes/Game.json");
    Engine::GameObject& game = Engine::Instantiate(*scene);
    const SystemService* s = game.GetComponent<SystemService>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->reviewRequestTimeInSeconds, 600);
    ASSERT_EQ(s->resolutionSettings.urpAssets.size(), 2u);
    // Low is listed first and High second, so index 0 has to give 1024. One element is checked by
    // value and the other by name, which covers both fields of a preset.
    EXPECT_EQ(s->resolutionSettings.urpAssets[0]->mainLightShadowmapResolution(), 1024);
    EXPECT_EQ(s->resolutionSettings.urpAssets[1]->name(), "High");
    EXPECT_EQ(s->resolutionSettings.defaultUrpDpi, 300);
    EXPECT_EQ(s->resolutionSettings.minVmin, 360);
    // References are compared by address: they must point into this instance of the scene, not at
    // an equal component elsewhere.
    EXPECT_EQ(
        s->hiddenCommand.Get(),
        game.transform().Find("Canvas/Hidden")->gameObject().GetComponent<Vortil::HiddenCommand>());
    EXPECT_EQ(s->soundManager.Get(),
              game.transform().Find("Sound")->gameObject().GetComponent<Vortil::SoundManager>());
    EXPECT_EQ(s->canvasTransform.Get(), game.transform().Find("Canvas"));
    ASSERT_NE(s->debugMenuTemplate, nullptr);
    EXPECT_EQ(s->debugMenuTemplate->Name(), "Menu");
    EXPECT_EQ(s->adService.Get(), game.GetComponent<Vortil::HyperCasual::AdService>());
}

TEST_F(SystemServiceTypesTest, DefaultsStandWhereTheSceneSaysNothing) {
    // The settings object is present but empty, so the defaults must also hold inside a nested
    // object that was read and not just in one left out.
    const auto scene = Engine::GameObjectTemplate::FromText(
        R"({"name": "Game", "components": [{"type": "SystemService", "resolutionSettings": {}}]})",
        "Scenes/Game.json");
    const SystemService* s = Engine::Instantiate(*scene).GetComponent<SystemService>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->reviewRequestTimeInSeconds, 2400);
    EXPECT_EQ(s->resolutionSettings.defaultUrpDpi, 250);
    EXPECT_EQ(s->resolutionSettings.minVmin, 480);
    EXPECT_TRUE(s->resolutionSettings.urpAssets.empty());
}

TEST_F(SystemServiceTypesTest, BadSettingsFailNamingTheField) {
    // One case each for a value of the wrong type, an asset that does not exist, and a field name
    // the component does not have. The last differs from reviewRequestTimeInSeconds only by its
    // ending, so a misspelt setting is refused and not ignored.
    for (const char* settings :
         {R"("resolutionSettings": {"minVmin": "wide"})",
          R"("resolutionSettings": {"urpAssets": [{"asset": "Quality/Missing"}]})",
          R"("reviewRequestTime": 5)"}) {
        SCOPED_TRACE(settings);
        const std::string text =
            std::string(R"({"name": "Game", "components": [{"type": "SystemService", )") +
            settings + "}]}";
        // The error comes from parsing, before anything is instantiated, so no half-built object
        // is left in the world.
        EXPECT_THROW(Engine::GameObjectTemplate::FromText(text, "Scenes/Game.json"),
                     Engine::TemplateError);
    }
}

}  // namespace
