/*
 * Ties the names written in scene data to the classes and members they configure. Each Register
 * call opens the entry of one component type, and the Field calls chained to it pair a setting
 * name with a member pointer, some with a range that limits the number read. The entries stand
 * apart from one another, except that the names of CameraSizeUpdater's enum are set just before
 * the type that uses them. No component is created here; the function only fills the registry that
 * loading draws on.
 */
#include "game/ScreensTypes.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/EnumNames.h"
#include "game/Arena.h"
#include "game/CameraSizeUpdater.h"
#include "game/FailCause.h"
#include "game/FloorColorHandler.h"
#include "game/GroundMeshGenerator.h"
#include "game/LevelCompleteEffect.h"
#include "game/LevelEditor.h"
#include "game/LevelFailEffect.h"
#include "game/MainUi.h"
#include "game/ParticleSimulate.h"
#include "game/PauseOverlay.h"
#include "game/SettingsPanel.h"
#include "game/SwordTrajectory.h"
#include "game/UiTapSound.h"
#include "game/WallsHandler.h"

// Member pointers are taken from outside the classes, so a member must be public to be listed. A
// new setting needs its own Field line here before data can name it.
void RegisterScreensTypes() {
    using Engine::ComponentRegistry;
    using Game::UI::LevelCompleteEffect;
    using Game::UI::LevelFailEffect;

    // The strings are what data files contain: renaming a member changes only the pointer beside
    // it, while changing a string breaks the data that uses it.
    ComponentRegistry::Register<MainUi>("MainUi")
        .Field("levelComplete", &MainUi::levelComplete)
        .Field("levelFail", &MainUi::levelFail)
        .Field("levelLabel", &MainUi::levelLabel)
        .Field("staminaBar", &MainUi::staminaBar);
    ComponentRegistry::Register<LevelCompleteEffect>("LevelCompleteEffect")
        .Field("canvasGroup", &LevelCompleteEffect::canvasGroup)
        .Field("levelCompleteParticle", &LevelCompleteEffect::levelCompleteParticle)
        .Field("confettis", &LevelCompleteEffect::confettis);
    // Setting names need to differ only within one type; canvasGroup appears in
    // LevelCompleteEffect as well.
    ComponentRegistry::Register<LevelFailEffect>("LevelFailEffect")
        .Field("canvasGroup", &LevelFailEffect::canvasGroup)
        .Field("background", &LevelFailEffect::background)
        .Field("failText", &LevelFailEffect::failText);
    // The two buttons share one type, and so do the two switches. Swapping vibrationButton and
    // soundButton here would still compile, yet each switch would then change the other's setting.
    ComponentRegistry::Register<Game::UI::SettingsPanel>("SettingsPanel")
        .Field("openButton", &Game::UI::SettingsPanel::openButton)
        .Field("closeButton", &Game::UI::SettingsPanel::closeButton)
        .Field("panel", &Game::UI::SettingsPanel::panel)
        .Field("vibrationButton", &Game::UI::SettingsPanel::vibrationButton)
        .Field("soundButton", &Game::UI::SettingsPanel::soundButton)
        .Field("systemService", &Game::UI::SettingsPanel::systemService);
    // Has no settings, but still needs its entry so that data can name the type.
    ComponentRegistry::Register<Game::UI::UiTapSound>("UiTapSound");
    ComponentRegistry::Register<Game::UI::FailCause>("FailCause")
        .Field("marker", &Game::UI::FailCause::marker)
        .Field("caption", &Game::UI::FailCause::caption)
        .Field("canvas", &Game::UI::FailCause::canvas);
    // Only the overlay comes from data; the pause flag and the scale to go back to are private
    // run-time state.
    ComponentRegistry::Register<Game::UI::PauseOverlay>("PauseOverlay")
        .Field("overlay", &Game::UI::PauseOverlay::overlay);
    // The namespace is dropped from the name, so the bare class name has to be unique among the
    // registered types.
    ComponentRegistry::Register<Z_Game::Scripts::FloorColorHandler>("FloorColorHandler")
        .Field("floor", &Z_Game::Scripts::FloorColorHandler::floor)
        .Field("materials", &Z_Game::Scripts::FloorColorHandler::materials);

    // No ranges are given, because ManualStart judges these values itself: a pointCapacity below 2
    // leaves the trail inert, and with 2 or more a timeStep of 0 throws.
    ComponentRegistry::Register<SwordTrajectory>("SwordTrajectory")
        .Field("pointCapacity", &SwordTrajectory::pointCapacity)
        .Field("timeRange", &SwordTrajectory::timeRange)
        .Field("timeStep", &SwordTrajectory::timeStep)
        .Field("renderer", &SwordTrajectory::renderer)
        .Field("meshFilter", &SwordTrajectory::meshFilter);

    // The lower bounds differ on purpose of use: a rounding of 0 is accepted, while a roundingDiv
    // or textureHeight of 0 is refused. The u and v limits carry no range and may be negative.
    ComponentRegistry::Register<GroundMeshGenerator>("GroundMeshGenerator")
        .Field("meshFilter", &GroundMeshGenerator::meshFilter)
        .Field("topLeftRounding", &GroundMeshGenerator::topLeftRounding, Engine::Range{0, 10})
        .Field("topRightRounding", &GroundMeshGenerator::topRightRounding, Engine::Range{0, 10})
        .Field("bottomLeftRounding", &GroundMeshGenerator::bottomLeftRounding, Engine::Range{0, 10})
        .Field("bottomRightRounding", &GroundMeshGenerator::bottomRightRounding,
               Engine::Range{0, 10})
        .Field("roundingDiv", &GroundMeshGenerator::roundingDiv, Engine::Range{1, 64})
        .Field("uBeginX", &GroundMeshGenerator::uBeginX)
        .Field("uEndX", &GroundMeshGenerator::uEndX)
        .Field("vBeginZ", &GroundMeshGenerator::vBeginZ)
        .Field("vEndZ", &GroundMeshGenerator::vEndZ)
        .Field("textureHeight", &GroundMeshGenerator::textureHeight, Engine::Range{1, 16384})
        .Field("sideRegionHeight", &GroundMeshGenerator::sideRegionHeight, Engine::Range{0, 16384});
    // Both upper bounds come from Game::Arena, so changing MaxCells moves them together.
    ComponentRegistry::Register<Z_Game::LevelEditor>("LevelEditor")
        .Field("width", &Z_Game::LevelEditor::width, Engine::Range{0, Game::Arena::MaxCells})
        .Field("height", &Z_Game::LevelEditor::height, Engine::Range{0, Game::Arena::MaxCells})
        .Field("root", &Z_Game::LevelEditor::root)
        .Field("enemyParent", &Z_Game::LevelEditor::enemyParent)
        .Field("groundTemplate", &Z_Game::LevelEditor::groundTemplate)
        .Field("waterTemplate", &Z_Game::LevelEditor::waterTemplate)
        .Field("wallTemplate", &Z_Game::LevelEditor::wallTemplate)
        .Field("objectTemplates", &Z_Game::LevelEditor::objectTemplates)
        .Field("player", &Z_Game::LevelEditor::player)
        .Field("blocks", &Z_Game::LevelEditor::blocks)
        .Field("blocksId", &Z_Game::LevelEditor::blocksId)
        .Field("objects", &Z_Game::LevelEditor::objects)
        .Field("objectsId", &Z_Game::LevelEditor::objectsId);
    ComponentRegistry::Register<Game::WallsHandler>("WallsHandler")
        .Field("targetLayer", &Game::WallsHandler::targetLayer)
        .Field("gameCamera", &Game::WallsHandler::gameCamera)
        .Field("topWall", &Game::WallsHandler::topWall)
        .Field("bottomWall", &Game::WallsHandler::bottomWall)
        .Field("rightWall", &Game::WallsHandler::rightWall)
        .Field("leftWall", &Game::WallsHandler::leftWall);

    // Lets data write the enum as a word, so "Width" is read as BaseType::Width. A value added to
    // the enum needs a line here before data can use it.
    Engine::EnumNames<CameraSizeUpdater::BaseType>::Set(
        {{"Both", CameraSizeUpdater::BaseType::Both},
         {"Width", CameraSizeUpdater::BaseType::Width},
         {"Height", CameraSizeUpdater::BaseType::Height}});
    // The leading underscores are part of the setting names and must be written in the data too.
    ComponentRegistry::Register<CameraSizeUpdater>("CameraSizeUpdater")
        .Field("_camera", &CameraSizeUpdater::_camera)
        .Field("_baseType", &CameraSizeUpdater::_baseType)
        .Field("_baseWidth", &CameraSizeUpdater::_baseWidth)
        .Field("_baseHeight", &CameraSizeUpdater::_baseHeight)
        .Field("_pixelPerUnit", &CameraSizeUpdater::_pixelPerUnit)
        .Field("_isAlwaysUpdate", &CameraSizeUpdater::_isAlwaysUpdate);
    // While this reference is unset, the component's Update does nothing.
    ComponentRegistry::Register<ParticleSimulate>("ParticleSimulate")
        .Field("particleSystem", &ParticleSimulate::particleSystem);
}
