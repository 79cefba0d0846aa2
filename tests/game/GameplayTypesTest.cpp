/*
 * Writes small JSON assets into the scene fixture's resource folder and loads them through
 * Resources, checking parsed values, defaults for omitted fields and references between assets.
 * Bad data must be refused with a message that names the culprit, which a helper captures as text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameplayTestScene.h"
#include "game/GameParameter.h"
#include "game/LevelBundle.h"

namespace {

class GameplayTypesTest : public GameplayTesting::SceneTest {
protected:
    // Turns a failed load into its message so that callers can search it. Only exceptions derived
    // from std::exception are caught, and the loaded asset is dropped.
    std::string ErrorOf(const std::string& path) {
        try {
            Engine::Resources::Load<GameParameter>(path);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

}  // namespace

TEST_F(GameplayTypesTest, TheSharedDataAssetsLoadFromTheGamesData) {
    Write(
        "Data/Tuning.json",
        R"({"type": "GameParameter", "MaxStamina": 24.5, "EnemyColors": [[1, 0, 0], "#00ff0080"]})");
    // No field is given, so the values checked further down are the type's own defaults.
    Write("Data/Defaults.json", R"({"type": "GameParameter"})");
    Write("Levels/A.json", R"({"name": "A", "components": [{"type": "Level"}]})");
    Write("Data/Bundle.json",
          R"({"type": "LevelBundle", "Levels": [{"asset": "Levels/A"}, null]})");

    auto tuning = Engine::Resources::Load<GameParameter>("Data/Tuning");
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->MaxStamina, 24.5f);
    ASSERT_EQ(tuning->EnemyColors.size(), 2u);
    EXPECT_EQ(tuning->EnemyColors[0], Engine::Color(1, 0, 0, 1));
    // The hex colour's last pair is its alpha: 0x80 is 128, so 128/255, about 0.502.
    EXPECT_NEAR(tuning->EnemyColors[1].a, 128.0f / 255.0f, 1e-6f);

    auto defaults = Engine::Resources::Load<GameParameter>("Data/Defaults");
    EXPECT_EQ(defaults->MaxStamina, 30.0f);
    ASSERT_EQ(defaults->EnemyColors.size(), 8u);
    EXPECT_EQ(defaults->EnemyColors[5], Engine::Color(1, 0.44f, 0, 1));

    auto bundle = Engine::Resources::Load<LevelBundle>("Data/Bundle");
    ASSERT_EQ(bundle->Levels.size(), 2u);
    EXPECT_EQ(bundle->Levels[0].Get()->Name(), "A");
    // A null entry keeps its place in the list, so later indexes do not shift.
    EXPECT_EQ(bundle->Levels[1], nullptr);
}

TEST_F(GameplayTypesTest, BadTuningDataIsRefusedNamingTheFileAndField) {
    Write("Data/NoColours.json", R"({"type": "GameParameter", "EnemyColors": []})");
    // A misspelt key has to be an error; if it were skipped, MaxStamina would quietly stay at its
    // default of 30.
    Write("Data/Typo.json", R"({"type": "GameParameter", "MaxStamna": 20})");
    EXPECT_NE(ErrorOf("Data/NoColours").find("EnemyColors"), std::string::npos)
        << ErrorOf("Data/NoColours");
    EXPECT_NE(ErrorOf("Data/NoColours").find("Data/NoColours.json"), std::string::npos);
    EXPECT_NE(ErrorOf("Data/Typo").find("MaxStamna"), std::string::npos) << ErrorOf("Data/Typo");
}
