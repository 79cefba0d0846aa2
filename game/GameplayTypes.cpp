/*
 * Builds the tables that connect names in scene, template and animation data to C++ types, fields
 * and methods. Data assets come first, then components, then the methods that animation events may
 * call. Nothing is created here: each entry stores a name with a member pointer, and a range where
 * a number is bounded, for use when data is read or an animation event fires.
 */
#include "game/GameplayTypes.h"

#include <utility>
#include <vector>

#include "engine/animation/AnimationEvents.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/Barrel.h"
#include "game/Bullet.h"
#include "game/DeathFX.h"
#include "game/Enemy.h"
#include "game/EnemyFeedback.h"
#include "game/EnemyView.h"
#include "game/FloorColorHandler.h"
#include "game/GameParameter.h"
#include "game/HPBarSeparator.h"
#include "game/Level.h"
#include "game/LevelBundle.h"
#include "game/Line.h"
#include "game/Main.h"
#include "game/MainUi.h"
#include "game/Player.h"
#include "game/StartHint.h"
#include "game/TutorialHand.h"
#include "services/SystemService.h"

// The compiler checks the member pointers but not the strings. A misspelt string builds without
// complaint and shows only when data uses the name, so renaming a member must leave its string
// alone unless the data changes too.
void RegisterGameplayTypes() {
    using Engine::AnimationEvents;
    using Engine::ComponentRegistry;
    using Engine::Range;

    // Registered as an asset, not a component, because many components share one instance through
    // a pointer.
    ComponentRegistry::RegisterAsset<GameParameter>("GameParameter")
        .Field("MaxStamina", &GameParameter::MaxStamina, Range{0, 1000})
        .Custom("EnemyColors",
                [](GameParameter& self, const Engine::Json& value, Engine::ReadContext& ctx) {
                    // Read into a local list and moved in whole, so the colours from the data
                    // replace the eight defaults and are not added to them.
                    std::vector<Engine::Color> colors;
                    Engine::ReadValue(value, colors, ctx);
                    // Refused while the asset is read; otherwise EnemyColorIndex would throw
                    // later, when an enemy is first coloured.
                    if (colors.empty()) ctx.Fail("needs at least one colour");
                    self.EnemyColors = std::move(colors);
                });
    ComponentRegistry::RegisterAsset<LevelBundle>("LevelBundle")
        .Field("Levels", &LevelBundle::Levels);

    // The interval's upper bound of 86400 s is one day.
    ComponentRegistry::Register<Main>("Main")
        .Field("systemService", &Main::systemService)
        .Field("worldRoot", &Main::worldRoot)
        .Field("levelBundle", &Main::levelBundle)
        .Field("mainUi", &Main::mainUi)
        .Field("interstitialInterval", &Main::interstitialInterval, Range{0, 86400})
        .Field("floorColorHandler", &Main::floorColorHandler);

    ComponentRegistry::Register<Level>("Level")
        .Field("player", &Level::player)
        .Field("line", &Level::line)
        .Field("enemyParent", &Level::enemyParent)
        .Field("tutorialHand", &Level::tutorialHand)
        .Field("slowTime", &Level::slowTime, Range{0, 10});

    // The key `lineLenderer` is spelled like the member, and the data has to use the same
    // spelling.
    ComponentRegistry::Register<Line>("Line")
        .Field("lineLenderer", &Line::lineLenderer)
        .Field("shiftPos", &Line::shiftPos, Range{-10, 10})
        .Field("maxLinePosCount", &Line::maxLinePosCount, Range{0, 10000})
        .Field("gameParameter", &Line::gameParameter)
        .Field("moveThreshold", &Line::moveThreshold, Range{0, 10});

    // Speed is time per unit, so a larger value makes a slower hero: at 0.05 a 30-unit stroke
    // takes 1.5 s, at the limit of 1 it takes 30 s.
    ComponentRegistry::Register<Player>("Player")
        .Field("collider", &Player::collider)
        .Field("trail", &Player::trail)
        .Field("animator", &Player::animator)
        .Field("meshRenderer", &Player::meshRenderer)
        .Field("deadMat", &Player::deadMat)
        .Field("hitEffect", &Player::hitEffect)
        .Field("ring", &Player::ring)
        .Field("speed", &Player::speed, Range{0, 1})
        .Field("startTapTrigger", &Player::startTapTrigger);

    ComponentRegistry::Register<DeathFX>("DeathFX")
        .Field("bloodFX", &DeathFX::bloodFX)
        .Field("hips", &DeathFX::hips);

    // Only settings are listed. The current health and the damageable flag are private run-time
    // state that data cannot set through these entries. The lower bound of 1 matters because an
    // enemy whose health is 0 counts as dead. Health may exceed the colour table's size, since the
    // lookup clamps it. The key `_animator` includes its underscore.
    ComponentRegistry::Register<Enemy>("Enemy")
        .Field("maxHealth", &Enemy::maxHealth, Range{1, 100})
        .Field("bullet", &Enemy::bullet)
        .Field("_animator", &Enemy::_animator)
        .Field("meshRenderer", &Enemy::meshRenderer)
        .Field("deadMat", &Enemy::deadMat)
        .Field("effect", &Enemy::effect)
        .Field("shotPos", &Enemy::shotPos)
        .Field("fuzzyCollider", &Enemy::fuzzyCollider)
        .Field("fuzzy", &Enemy::fuzzy)
        .Field("fuzzyPos", &Enemy::fuzzyPos, Range{-10, 10})
        .Field("randX", &Enemy::randX, Range{-180, 180})
        .Field("randY", &Enemy::randY, Range{-180, 180});

    ComponentRegistry::Register<Bullet>("Bullet")
        .Field("rb", &Bullet::rb)
        .Field("speed", &Bullet::speed, Range{0, 100})
        .Field("meshRenderer", &Bullet::meshRenderer)
        .Field("gameParameter", &Bullet::gameParameter);

    // EnemyView's property block is public too, but it is working storage and so has no entry. The
    // gameParameter setting may stay empty, as SetColor then uses the defaults.
    ComponentRegistry::Register<EnemyView>("EnemyView")
        .Field("healthBar", &EnemyView::healthBar)
        .Field("canvasTransform", &EnemyView::canvasTransform)
        .Field("barSeparator", &EnemyView::barSeparator)
        .Field("hpNumber", &EnemyView::hpNumber)
        .Field("meshRenderer", &EnemyView::meshRenderer)
        .Field("gameParameter", &EnemyView::gameParameter)
        .Field("enemy", &EnemyView::enemy);

    // Each of these references is tested before use, so a template may leave out the gun or the
    // number and lose just that effect. The timings are constants in the class, not settings.
    ComponentRegistry::Register<EnemyFeedback>("EnemyFeedback")
        .Field("enemy", &EnemyFeedback::enemy)
        .Field("body", &EnemyFeedback::body)
        .Field("gun", &EnemyFeedback::gun)
        .Field("healthNumber", &EnemyFeedback::healthNumber);
    // The class lives in namespace Game, but its name in the data is the bare class name; the same
    // holds for StartHint.
    ComponentRegistry::Register<Game::TutorialHand>("TutorialHand")
        .Field("from", &Game::TutorialHand::from)
        .Field("through", &Game::TutorialHand::through)
        .Field("caption", &Game::TutorialHand::caption);
    ComponentRegistry::Register<Game::StartHint>("StartHint")
        .Field("ring", &Game::StartHint::ring)
        .Field("hint", &Game::StartHint::hint)
        .Field("startLayerMask", &Game::StartHint::startLayerMask);

    ComponentRegistry::Register<HPBarSeparator>("HPBarSeparator")
        .Field("separatorTemplate", &HPBarSeparator::separatorTemplate)
        .Field("barWidth", &HPBarSeparator::barWidth, Range{0, 10000});

    // FailCause tells a blast from a bullet by looking for this component on the killer.
    ComponentRegistry::Register<Barrel>("Barrel")
        .Field("modelRoot", &Barrel::modelRoot)
        .Field("coll", &Barrel::coll)
        .Field("explosionFx", &Barrel::explosionFx);

    // The string is the event name stored in the animation data. Without these two entries the
    // enemy's animation could not reach the methods that fire its shots.
    AnimationEvents::Register<Enemy>("Shot", &Enemy::Shot);
    AnimationEvents::Register<Enemy>("Shot2", &Enemy::Shot2);
    // These names belong to Player, separate from the enemy's, because each entry is registered
    // for one component type.
    AnimationEvents::Register<Player>("AnimatorUpdateModeSet", &Player::AnimatorUpdateModeSet);
    AnimationEvents::Register<Player>("AnimatorSpeedSet", &Player::AnimatorSpeedSet);
    AnimationEvents::Register<Player>("TrailSet", &Player::TrailSet);
    AnimationEvents::Register<Player>("TrailTimeSet", &Player::TrailTimeSet);
}
