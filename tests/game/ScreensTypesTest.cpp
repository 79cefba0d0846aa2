/*
 * Builds a scene from JSON text and checks that settings and references arrive in the components.
 * The fixture registers the component types first, since the text names them by string.
 * Instantiate then creates the object tree and fills in the references, which are written as paths
 * below the scene's root. The test finds the same objects by path and compares pointers, so a
 * reference to a wrong object of the right type fails too.
 */
#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/render/Camera.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "engine/scene/Transform.h"
#include "game/CameraSizeUpdater.h"
#include "game/FloorColorHandler.h"
#include "game/MainUi.h"
#include "game/ParticleSimulate.h"
#include "game/ScreensTypes.h"
#include "game/SwordTrajectory.h"
#include "game/WallsHandler.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

class ScreensTypesTest : public Testing::WorldFixture {
protected:
    // Both registrations have to come before Instantiate: the scene mixes engine components such
    // as Camera with the game's own, such as MainUi, and is built from their names.
    ScreensTypesTest() {
        RegisterEngineTypes();
        RegisterScreensTypes();
    }
};

// A scene as the game's data writes it: every screen and view component with its
// settings and its references to the scene's parts.
TEST_F(ScreensTypesTest, TheSceneSetsUpTheScreensAndViewHelpersWithTheirReferences) {
    // A reference names an object, and the field receives the component of its own type there:
    // "Win" gives levelComplete the LevelCompleteEffect, and "Label" gives levelLabel the Text. It
    // may point at an object written further on, as Win's component does with Win/Burst, so
    // references can be resolved only once the objects exist.
    auto scene = GameObjectTemplate::FromText(R"({
        "name": "Scene",
        "children": [
          {"name": "Camera", "components": [
             {"type": "Camera", "orthographic": true},
             {"type": "CameraSizeUpdater", "_baseType": "Height", "_baseHeight": 1000}]},
          {"name": "Label", "components": [{"type": "Text"}]},
          {"name": "Bar", "components": [{"type": "Slider"}]},
          {"name": "Win", "active": false,
           "components": [{"type": "CanvasGroup"},
                          {"type": "LevelCompleteEffect", "canvasGroup": {"ref": "Win"},
                           "levelCompleteParticle": {"ref": "Win/Burst"},
                           "confettis": [{"ref": "Win/Confetti1"}, {"ref": "Win/Confetti2"}]}],
           "children": [{"name": "Burst", "components": [{"type": "ParticleSystem"}]},
                        {"name": "Confetti1", "components": [{"type": "ParticleSystem"}]},
                        {"name": "Confetti2", "components": [{"type": "ParticleSystem"}]}]},
          {"name": "Fail", "active": false,
           "components": [{"type": "CanvasGroup"},
                          {"type": "LevelFailEffect", "canvasGroup": {"ref": "Fail"},
                           "background": {"ref": "Fail/Backdrop"}, "failText": {"ref": "Fail/Caption"}}],
           "children": [{"name": "Backdrop", "components": [{"type": "Image"}]},
                        {"name": "Caption", "components": [{"type": "Image"}]}]},
          {"name": "Ui", "components": [
             {"type": "MainUi", "levelComplete": {"ref": "Win"}, "levelFail": {"ref": "Fail"},
              "levelLabel": {"ref": "Label"}, "staminaBar": {"ref": "Bar"}}]},
          {"name": "Floor", "components": [
             {"type": "MeshRenderer"}, {"type": "FloorColorHandler", "floor": {"ref": "Floor"}, "materials": []}]},
          {"name": "Blade", "components": [
             {"type": "MeshFilter"}, {"type": "MeshRenderer"},
             {"type": "SwordTrajectory", "pointCapacity": 16, "timeRange": 0.2, "timeStep": 0.02,
              "renderer": {"ref": "Blade"}, "meshFilter": {"ref": "Blade"}}]},
          {"name": "Walls", "components": [
             {"type": "WallsHandler", "targetLayer": 256, "gameCamera": {"ref": "Camera"},
              "topWall": {"ref": "Walls/Top"}, "bottomWall": {"ref": "Walls/Bottom"},
              "rightWall": {"ref": "Walls/Right"}, "leftWall": {"ref": "Walls/Left"}}],
           "children": [{"name": "Top"}, {"name": "Bottom"}, {"name": "Right"}, {"name": "Left"}]},
          {"name": "Sparks", "components": [
             {"type": "ParticleSystem"}, {"type": "ParticleSimulate", "particleSystem": {"ref": "Sparks"}}]}
        ]})",
                                              "Scenes/Game.json");
    GameObject& root = Instantiate(*scene);
    // Paths start below the root, so "Scene" is left out. The object must exist, as the result of
    // Find is dereferenced at once. Win and Fail are inactive and are still found.
    auto part = [&](const char* path) -> GameObject& { return root.transform().Find(path)->gameObject(); };

    auto& ui = *part("Ui").GetComponent<MainUi>();
    EXPECT_EQ(ui.levelLabel.Get(), part("Label").GetComponent<Text>());
    EXPECT_EQ(ui.staminaBar.Get(), part("Bar").GetComponent<Slider>());
    // ASSERT ends the test here if the reference is empty; the lines below go through it and would
    // otherwise dereference null.
    ASSERT_TRUE(ui.levelComplete);
    EXPECT_EQ(ui.levelComplete->confettis.size(), 2u);
    EXPECT_EQ(ui.levelComplete->levelCompleteParticle.Get(), part("Win/Burst").GetComponent<ParticleSystem>());
    ASSERT_TRUE(ui.levelFail);
    EXPECT_EQ(ui.levelFail->failText.Get(), part("Fail/Caption").GetComponent<Image>());

    EXPECT_EQ(part("Floor").GetComponent<Z_Game::Scripts::FloorColorHandler>()->floor.Get(),
              part("Floor").GetComponent<MeshRenderer>());
    const auto& blade = *part("Blade").GetComponent<SwordTrajectory>();
    EXPECT_EQ(blade.pointCapacity, 16);
    EXPECT_FLOAT_EQ(blade.timeStep, 0.02f);
    EXPECT_EQ(blade.meshFilter.Get(), part("Blade").GetComponent<MeshFilter>());
    const auto& walls = *part("Walls").GetComponent<Game::WallsHandler>();
    EXPECT_EQ(walls.targetLayer, 256);
    // A wall is held as a Transform, which an object has without being given components; that is
    // why Top, Bottom, Right and Left are bare names in the text.
    EXPECT_EQ(walls.leftWall.Get(), &part("Walls/Left").transform());
    EXPECT_EQ(part("Sparks").GetComponent<ParticleSimulate>()->particleSystem.Get(),
              part("Sparks").GetComponent<ParticleSystem>());

    // Sized when created: half of 1000 pixels at 100 a unit.
    const auto& sizer = *part("Camera").GetComponent<CameraSizeUpdater>();
    // The text gives the enum by name, "Height". No frame has been run since Instantiate, so the
    // camera size checked next was set while the scene was being created.
    EXPECT_EQ(sizer._baseType, CameraSizeUpdater::BaseType::Height);
    EXPECT_FLOAT_EQ(part("Camera").GetComponent<Camera>()->orthographicSize(), 5);
}

}  // namespace
