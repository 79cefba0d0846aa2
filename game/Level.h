// A level: the root component of every level template, holding the hero, the path
// component and a node whose direct children are the enemies to kill. RunAsync plays it
// turn by turn — slow the game to a standstill, let the player draw a path from the hero,
// run the hero along it, let the surviving enemies turn and shoot — and yields true when
// every enemy is dead, false when the hero died. Seconds of game time unless noted.
#pragma once

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/async/Task.h"
#include "engine/async/Tween.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

class Enemy;
class Line;
class Player;

namespace Vortil::HyperCasual {
class IVibrator;
class SystemService;
}  // namespace Vortil::HyperCasual

class Level : public Engine::Component {
public:
    static constexpr float AfterRunPause = 0.1f;  // before the enemies answer
    static constexpr float TurnTime = 0.25f;      // enemies turning to the hero
    static constexpr float FailDelay = 1.0f;
    static constexpr float ClearDelay = 0.6f;
    // How a kill feels: real seconds of hit-stop and of shake, shake in world units.
    static constexpr float KillStop = 0.06f;
    static constexpr float LastKillStop = 0.14f;
    static constexpr float KillShake = 0.08f;
    static constexpr float LastKillShake = 0.16f;
    static constexpr float ShakeTime = 0.2f;
    // The lowest time scale the slow-down sets before its end (see RunAsync).
    static constexpr float SlowestScale = 1e-6f;

    // --- settings (level template) ---
    Engine::Ref<Player> player;
    Engine::Ref<::Line> line;
    // Every direct child that is (or holds) an Enemy is one enemy to kill; the bullets and
    // effects the enemies leave here are not.
    Engine::Ref<Engine::Transform> enemyParent;
    Engine::Ref<Engine::Animator> tutorialHand;  // the tutorial level only
    float slowTime = 0.5f;                       // real seconds of the slow-down

    // --- run-time state ---
    bool IsCleared = false;
    int enemyCount = 0;  // the enemies when the run starts
    int killCount = 0;
    Engine::Tweener tween;  // the slow-down of the current turn

    // Plays the level once: true = cleared, false = hero dead. The global time scale is 1
    // when it yields.
    Engine::Task<bool> RunAsync();
    // The living enemies turn to the hero and restart their shooting animation.
    Engine::Task<> EnemyShootPlayerAsync();
    // Counts one kill: a weak vibration, a strong one for the last, which clears the level;
    // each with its sound, a hit-stop and a shake (all stronger for the last).
    void EnemyKill();
    // The direct children of enemyParent that are (or hold) an active Enemy, now.
    int CountEnemies() const;

    ::Line* Line() const { return line.Get(); }
    // Set by the level loop after instantiation; the level vibrates through it.
    Vortil::HyperCasual::SystemService* SystemService() const;
    void SetSystemService(Vortil::HyperCasual::SystemService* service);
    // Where vibrations go instead of the system service (tests, tools).
    void SetVibrator(Vortil::HyperCasual::IVibrator* vibrator) { this->vibrator = vibrator; }

    void Awake() override;
    // A level that goes mid-turn takes its slow-down with it.
    void OnDestroy() override;

private:
    // The Enemy components under enemyParent now, at any depth, on active objects, into `out`.
    void FindEnemiesNow(std::vector<Engine::Ref<Enemy>>& out) const;
    // Marks or unmarks the living enemies while a stroke is drawn.
    void ShowEnemyRings(bool show);

    Engine::Ref<Vortil::HyperCasual::SystemService> systemService;
    Vortil::HyperCasual::IVibrator* vibrator = nullptr;
    std::vector<Engine::Ref<Enemy>> answering;  // the enemies of the turn's answer
};
