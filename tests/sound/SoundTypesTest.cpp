/*
 * Checks that a scene's JSON can configure the sound service: the text is parsed into a template,
 * which is then instantiated, and the settings must be in place before the service makes its
 * channels.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioTypes.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "sound/SoundTypes.h"
#include "tests/sound/SoundFixture.h"

using Vortil::SoundManager;

using SoundTypesTest = Testing::SoundFixture;

TEST_F(SoundTypesTest, SceneDataSetsTheServicesSettingsBeforeItIsCreated) {
    // The types are registered before parsing, which looks at the fields' values as well as the
    // component names.
    Engine::RegisterAudioTypes();
    Vortil::RegisterSoundTypes();
    auto tmpl = Engine::GameObjectTemplate::Parse(
        Engine::Json::parse(
            R"({"name": "Sound", "components": [{"type": "SoundManager", "assetRootPath": "Sounds",
                               "seChannelCount": 2, "seVolume": -6, "clipCacheSize": 3, "autoUpdate": false}]})"),
        "Scenes/test.json");
    auto* service = Engine::InstantiateWith<SoundManager>(*tmpl);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(SoundManager::Instance(), service);
    // Two instead of the default four.
    EXPECT_EQ(service->SeChannels().size(), 2u);
    EXPECT_EQ(service->SeVolume(), -6.0f);
    EXPECT_FALSE(service->autoUpdate);
    EXPECT_EQ(service->Clips()->RootPath(), "Sounds/");

    // A wrong type already fails in Parse, before any object is made.
    EXPECT_THROW(Engine::GameObjectTemplate::Parse(
                     Engine::Json::parse(
                         R"({"components": [{"type": "SoundManager", "seChannelCount": "four"}]})"),
                     "Scenes/bad.json"),
                 std::exception);
}
