// The game's content as the game needs it: the scene carries every service and screen
// wired up, the levels carry a hero, a path, enemies of health 1 to 5 that fire through
// their animation, a laid-out grid with walls where walls stand, and a framing camera;
// the bundle rises from plain levels to the busiest one; every material and controller
// is there for the renderer and the animators.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "analytics/GameAnalyticsATTListener.h"
#include "app/GameHost.h"
#include "clients/ClientRegistry.h"
#include "clients/LocalClients.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "game/Barrel.h"
#include "game/CameraSizeUpdater.h"
#include "game/DeathFX.h"
#include "game/Enemy.h"
#include "game/EnemyView.h"
#include "game/FloorColorHandler.h"
#include "game/GroundMeshGenerator.h"
#include "game/Level.h"
#include "game/LevelBundle.h"
#include "game/LevelEditor.h"
#include "game/Line.h"
#include "game/Main.h"
#include "game/MainUi.h"
#include "game/Player.h"
#include "game/WallsHandler.h"
#include "services/AdService.h"
#include "services/DebugMenuBase.h"
#include "services/SystemService.h"
#include "sound/SoundManager.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

// Builds the game's real content in a test world and inspects what comes out. The fixture points
// the shared resource root at the game's own folder, so a test can load templates by path,
// instantiate them and read their components back. The level test notes a few counts for each
// level and compares them only after the last level has been built, the scene test follows
// references outward from Main, and the last test goes by the files found on disk. The root is
// static state that other tests use too, so the fixture saves it on entry and puts it back on
// exit.
class ContentTest : public Testing::WorldFixture {
protected:
    ContentTest() {
        App::GameHost::RegisterTypes();
        // Has to be read before SetRoot replaces it, since the destructor can restore only what
        // was kept here.
        previousRoot_ = Resources::Root();
        Resources::SetRoot(App::GameHost::DefaultResourceRoot());
    }
    ~ContentTest() override {
        // Unloading comes before the switch, so resources loaded under the game's root are let go
        // before the old root is in force again.
        Resources::UnloadAll();
        Resources::SetRoot(previousRoot_);
    }

    // Uses EXPECT because a fatal gtest assertion cannot stand in a function that returns a value.
    // A failed load therefore still returns null, with the path in the failure message.
    std::shared_ptr<GameObjectTemplate> Template(const std::string& path) {
        auto t = Resources::Load<GameObjectTemplate>(path);
        EXPECT_NE(t, nullptr) << path;
        return t;
    }

    // The functions an animator's controller calls, over all its states.
    static std::set<std::string> Calls(const Animator& animator) {
        // A set, so a function called from several states or several times in one state appears
        // once. An animator without a controller gives an empty set and so counts as one that
        // never fires.
        std::set<std::string> calls;
        if (const auto& controller = animator.runtimeAnimatorController())
            for (const auto& state : controller->states())
                for (const auto& e : state.events) calls.insert(e.function);
        return calls;
    }

private:
    std::string previousRoot_;
};

// What one level holds, as built from its template.
struct LevelFacts {
    int enemies = 0;
    // Highest maxHealth among the level's enemies; stays 0 when there are none.
    int maxHealth = 0;
    // Enemies whose animation calls Shot2.
    int spreads = 0;
    // Enemies whose animation calls Shot or Shot2, so those counted in spreads are counted here as
    // well.
    int shooters = 0;
    int barrels = 0;
    // Grid cells that are not ground. The four walls at the view's edges belong to WallsHandler
    // and are not counted.
    int wallCells = 0;
};

TEST_F(ContentTest, EveryLevelHasItsPartsWiredAndALaidOutGrid) {
    const auto bundle = Resources::Load<LevelBundle>("Data/LevelBundle");
    ASSERT_NE(bundle, nullptr);
    // Fatal, because the modulo below needs a bundle that is not empty, and facts[1] further down
    // needs at least one level after the tutorial.
    ASSERT_GE(bundle->Levels.size(), 12u);

    // The tutorial first, then the bundle in the order it is played (entry 0 comes last).
    std::vector<std::shared_ptr<const GameObjectTemplate>> played = {Template("Levels/1-tutorial")};
    // The modulo moves entry 0 to the end: with 12 levels, k = 1 to 11 picks entries 1 to 11, and
    // k = 12 gives 12 % 12 = 0.
    for (std::size_t k = 1; k <= bundle->Levels.size(); ++k)
        played.push_back(bundle->Levels[k % bundle->Levels.size()].Get());

    // Holds addresses, so two entries that share one template object collapse into one. The
    // addresses stay valid for the comparison because played keeps the templates alive.
    std::set<const GameObjectTemplate*> distinct;
    std::vector<LevelFacts> facts;
    for (std::size_t n = 0; n < played.size(); ++n) {
        ASSERT_NE(played[n], nullptr) << "entry " << n;
        SCOPED_TRACE(played[n]->file());
        distinct.insert(played[n].get());
        GameObject& root = Instantiate(*played[n]);
        Level* level = root.GetComponent<Level>();
        ASSERT_NE(level, nullptr);
        // Fatal, as all three are dereferenced below.
        ASSERT_TRUE(level->player && level->Line() && level->enemyParent);
        EXPECT_GT(level->slowTime, 0);
        // An equality, so it checks both directions: the tutorial must have the hand and the other
        // levels must not.
        EXPECT_EQ(n == 0, static_cast<bool>(level->tutorialHand))
            << "only the tutorial has the hand";

        // The hero: a trigger capsule, a trail, the states the run plays, a ring, the tap
        // target on layer 12 and a blood effect with a hips body.
        Player& player = *level->player;
        ASSERT_TRUE(player.collider && player.trail && player.animator && player.ring &&
                    player.startTapTrigger);
        EXPECT_TRUE(player.collider->isTrigger());
        EXPECT_EQ(player.startTapTrigger->Layer(), 12);
        // FindState is read as an index, with a negative result meaning that the controller lacks
        // the state.
        for (const char* state : {"Idle", "Run", "Slash", "Finish"})
            EXPECT_GE(player.animator->runtimeAnimatorController()->FindState(state), 0) << state;
        EXPECT_GT(player.speed, 0);
        EXPECT_NE(player.gameObject().GetComponent<DeathFX>(), nullptr);
        EXPECT_NE(player.hitEffect, nullptr);

        Line& line = *level->Line();
        EXPECT_TRUE(line.lineLenderer && line.gameParameter);
        EXPECT_GT(line.MaxDistance(), 0);

        // Every enemy: health 1 to 5, a display, a fuzzy volume around its body, and fire
        // from its own animation (but the tutorial's, which never fires).
        LevelFacts f;
        for (int i = 0; i < level->enemyParent->childCount(); ++i) {
            Enemy* enemy = level->enemyParent->GetChild(i).gameObject().GetComponent<Enemy>();
            ASSERT_NE(enemy, nullptr) << "every child of the enemy node is an enemy";
            ++f.enemies;
            EXPECT_GE(enemy->maxHealth, 1);
            EXPECT_LE(enemy->maxHealth, 5);
            f.maxHealth = std::max(f.maxHealth, enemy->maxHealth);
            ASSERT_TRUE(enemy->_animator && enemy->fuzzyCollider && enemy->fuzzy &&
                        enemy->shotPos && enemy->bullet);
            EXPECT_EQ(enemy->_animator->gameObject().InstanceId(), enemy->gameObject().InstanceId())
                << "the animation's events reach the enemy on its own object";
            EXPECT_TRUE(enemy->fuzzyCollider->isTrigger());
            // Goes over every capsule on the enemy's object. Equal radii are allowed, so the fuzzy
            // capsule passes against itself if it is among them.
            for (auto* body : enemy->gameObject().GetComponents<CapsuleCollider>())
                EXPECT_LE(body->radius(), enemy->fuzzyCollider->radius());
            EXPECT_NE(enemy->gameObject().GetComponent<EnemyView>(), nullptr);
            const auto calls = Calls(*enemy->_animator);
            f.spreads += calls.count("Shot2") ? 1 : 0;
            // Adds at most 1 per enemy: one whose states call both Shot and Shot2 raises spreads
            // by 1 and shooters by 1, not 2. That keeps shooters comparable with the enemy count
            // below.
            f.shooters += (calls.count("Shot") || calls.count("Shot2")) ? 1 : 0;
        }
        EXPECT_GE(f.enemies, 1);
        // Outside the tutorial the two counts must match exactly, so with 7 enemies a single one
        // without a shot event gives 6 and fails.
        EXPECT_EQ(f.shooters, n == 0 ? 0 : f.enemies) << "only the tutorial's enemy stands still";
        f.barrels = static_cast<int>(root.GetComponentsInChildren<Barrel>().size());

        // The grid: width × height cells, ground on layer 8 with its mesh generator, walls
        // tagged "Wall" on layer 11, the four outer corners rounded.
        auto* editor = root.GetComponentInChildren<Z_Game::LevelEditor>();
        ASSERT_NE(editor, nullptr);
        const int cells = editor->width * editor->height;
        // Both lists are flat with one entry per cell. The sizes are checked fatally because the
        // loop below indexes both lists up to cells.
        ASSERT_EQ(static_cast<int>(editor->blocks.size()), cells);
        ASSERT_EQ(static_cast<int>(editor->blocksId.size()), cells);
        for (int i = 0; i < cells; ++i) {
            ASSERT_TRUE(editor->blocks[static_cast<std::size_t>(i)]);
            GameObject& block = *editor->blocks[static_cast<std::size_t>(i)];
            // Any id other than GroundBlock is held to the wall's rules, so a new kind of block
            // would need a branch of its own here.
            if (editor->blocksId[static_cast<std::size_t>(i)] == Z_Game::LevelEditor::GroundBlock) {
                EXPECT_EQ(block.Layer(), 8);
                EXPECT_NE(block.GetComponent<GroundMeshGenerator>(), nullptr);
                EXPECT_NE(block.GetComponent<BoxCollider>(), nullptr);
            } else {
                ++f.wallCells;
                EXPECT_EQ(block.Layer(), 11);
                EXPECT_TRUE(block.CompareTag("Wall"));
            }
        }
        const int w = editor->width;
        // Cells are stored row by row, so the corners are the ends of the first and last rows. A
        // grid 10 wide and 20 high has 200 cells and corners 0, 9, 190 and 199.
        const int corners[] = {0, w - 1, cells - w, cells - 1};
        for (int corner : corners) {
            auto* ground = editor->blocks[static_cast<std::size_t>(corner)]
                               ->GetComponent<GroundMeshGenerator>();
            ASSERT_NE(ground, nullptr);
            // Taking the largest of the four roundings lets one check serve all four cells,
            // whichever corner of the block is the rounded one. It also means that none may exceed
            // the constant.
            EXPECT_EQ(std::max({ground->bottomLeftRounding, ground->bottomRightRounding,
                                ground->topLeftRounding, ground->topRightRounding}),
                      Z_Game::LevelEditor::CornerRounding);
        }

        // Walls at the view's edges and a camera framing the grid for any screen shape.
        auto* walls = root.GetComponentInChildren<Game::WallsHandler>();
        ASSERT_NE(walls, nullptr);
        ASSERT_TRUE(walls->gameCamera && walls->topWall && walls->bottomWall && walls->leftWall &&
                    walls->rightWall);
        // The layer field is a bit mask: bit 8 stands for layer 8, the one the ground blocks were
        // checked to be on.
        EXPECT_TRUE(walls->targetLayer & (1 << 8));
        // The edge walls must carry the same tag and layer as the wall cells inside the grid.
        for (Transform* wall : {walls->topWall.Get(), walls->bottomWall.Get(),
                                walls->leftWall.Get(), walls->rightWall.Get()})
            EXPECT_TRUE(wall->gameObject().CompareTag("Wall") && wall->gameObject().Layer() == 11);
        EXPECT_TRUE(walls->gameCamera->gameObject().CompareTag("MainCamera"));
        EXPECT_NE(walls->gameCamera->gameObject().GetComponent<CameraSizeUpdater>(), nullptr);
        facts.push_back(f);
        // Removes the level before the next one is built, so their objects do not share the world.
        // The facts were copied out just before, and nothing may use root or its components after
        // this.
        DestroyImmediate(root);
    }
    // The tutorial is in both counts, so the bundle may not contain it a second time either.
    EXPECT_EQ(distinct.size(), played.size()) << "each bundle level is its own";

    // Rising difficulty: the first bundle level is plain, spreads, barrels and walls come
    // in, and the last one played has the most enemies and the most health.
    const LevelFacts& firstLevel = facts[1];
    EXPECT_EQ(firstLevel.maxHealth, 1);
    // The counts cannot be negative, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(firstLevel.spreads + firstLevel.barrels + firstLevel.wallCells, 0);
    const LevelFacts& lastLevel = facts.back();
    // The last level is compared with itself too and ties pass, so other levels may equal its
    // numbers but not exceed them. Nothing is required of the order in between.
    for (const LevelFacts& f : facts) {
        EXPECT_LE(f.enemies, lastLevel.enemies);
        EXPECT_LE(f.maxHealth, lastLevel.maxHealth);
    }
    EXPECT_EQ(lastLevel.maxHealth, 5);
    // These three checks ask only that some level has the feature, not which one brings it in.
    EXPECT_TRUE(
        std::any_of(facts.begin(), facts.end(), [](const LevelFacts& f) { return f.spreads > 0; }));
    EXPECT_TRUE(
        std::any_of(facts.begin(), facts.end(), [](const LevelFacts& f) { return f.barrels > 0; }));
    EXPECT_TRUE(std::any_of(facts.begin(), facts.end(),
                            [](const LevelFacts& f) { return f.wallCells > 0; }));
}

TEST_F(ContentTest, TheGameSceneCarriesEveryServiceAndScreenWiredUp) {
    Clients::LocalClients clients(dataDir().string());
    // Installed before the scene is instantiated, so its components find these clients from the
    // start. Locals are destroyed in reverse order, so the scope ends before the clients it points
    // to.
    Clients::ClientRegistry::Scope installed(
        {&clients.analytics(), &clients.gameAnalytics(), &clients.socialNetwork()});
    GameObject& scene = Instantiate(*Template(App::GameHost::ScenePath));

    Main* main = scene.GetComponentInChildren<Main>();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->systemService && main->worldRoot && main->levelBundle && main->mainUi &&
                main->floorColorHandler);
    // Exact comparison is fine here, since 30 has an exact float representation.
    EXPECT_EQ(main->interstitialInterval, 30.0f);

    auto& service = *main->systemService;
    // Checked separately because the loop below would pass over an empty list without testing
    // anything.
    EXPECT_FALSE(service.resolutionSettings.urpAssets.empty());
    for (const auto& preset : service.resolutionSettings.urpAssets) EXPECT_NE(preset, nullptr);
    EXPECT_TRUE(service.hiddenCommand && service.soundManager && service.canvasTransform &&
                service.adService);
    // Fatal, as the template is instantiated further down.
    ASSERT_NE(service.debugMenuTemplate, nullptr);

    MainUi& ui = *main->mainUi;
    ASSERT_TRUE(ui.levelComplete && ui.levelFail && ui.levelLabel && ui.staminaBar);
    EXPECT_TRUE(ui.levelComplete->canvasGroup && ui.levelComplete->levelCompleteParticle);
    EXPECT_FALSE(ui.levelComplete->confettis.empty());
    EXPECT_TRUE(ui.levelFail->canvasGroup && ui.levelFail->background && ui.levelFail->failText);
    // activeSelf reads the object's own flag, so the overlay must be switched off itself and not
    // merely sit under a hidden parent.
    EXPECT_FALSE(ui.levelComplete->canvasGroup->gameObject().activeSelf())
        << "the overlays start hidden";
    EXPECT_FALSE(ui.levelFail->canvasGroup->gameObject().activeSelf());

    EXPECT_GE(main->floorColorHandler->materials.size(), 3u);
    EXPECT_TRUE(main->floorColorHandler->floor);
    // These are searched for in the scene's tree, not reached through Main, so they may sit
    // anywhere under the scene's root.
    EXPECT_NE(scene.GetComponentInChildren<Vortil::SoundManager>(), nullptr);
    EXPECT_NE(scene.GetComponentInChildren<Vortil::GameAnalyticsATTListener>(), nullptr);
    EXPECT_NE(scene.GetComponentInChildren<Camera>(), nullptr);
    EXPECT_NE(scene.GetComponentInChildren<Light>(), nullptr);

    // The debug menu the hidden code opens has every control it drives.
    GameObject& menu =
        Instantiate(*service.debugMenuTemplate, &service.canvasTransform->transform());
    // GetComponent looks at the menu's root object only, so the component has to be there and not
    // on a child.
    auto* debug = menu.GetComponent<Vortil::DebugMenuBase>();
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(debug->visibleRoot && debug->versionsText && debug->resolutionText &&
                debug->testGroupText && debug->fpsToggle && debug->mediationDebuggerButton &&
                debug->closeButton);
}

TEST_F(ContentTest, MaterialsGiveABaseColourAndControllersParse) {
    const std::filesystem::path root = App::GameHost::DefaultResourceRoot();
    // Counted so that an empty folder, whose loop body would never run, still fails at the end.
    int materials = 0, controllers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root / "Materials")) {
        // Turns a file into the path Load expects: folder, slash, and the name without its last
        // extension. The iterator does not descend, so a subfolder would be tried as a material
        // itself and fail.
        const std::string path = "Materials/" + entry.path().stem().string();
        SCOPED_TRACE(path);
        auto m = Resources::Load<Material>(path);
        // Fatal because m is dereferenced next. The first material that fails to load ends the
        // test, while a controller that fails below is reported and the loop goes on.
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->HasColor("_BaseColor"));
        ++materials;
    }
    for (const auto& entry : std::filesystem::directory_iterator(root / "Animations")) {
        const std::string path = "Animations/" + entry.path().stem().string();
        SCOPED_TRACE(path);
        EXPECT_NE(Resources::Load<AnimatorController>(path), nullptr);
        ++controllers;
    }
    EXPECT_GT(materials, 0);
    EXPECT_GT(controllers, 0);
}

}  // namespace
