#include "game/Level.h"

#include <coroutine>

#include "engine/async/Awaitables.h"
#include "engine/core/Exception.h"
#include "engine/scene/Time.h"
#include "engine/scene/TweenExtensions.h"
#include "game/Enemy.h"
#include "game/GameSounds.h"
#include "game/HitStop.h"
#include "game/Line.h"
#include "game/Player.h"
#include "services/SystemService.h"

namespace {
// Parks a coroutine whose level is gone: it never resumes and goes with its task.
constexpr std::suspend_always Gone{};
}  // namespace

void Level::Awake() {
    if (!line) return;
    // The hero's run starts where it stands, and so does the length of each stroke.
    if (player) line->strokeOrigin = &player->transform();
    line->StartDrawStream().Subscribe([this] { ShowEnemyRings(true); }).AddTo(*this);
    line->EndDrawStream().Subscribe([this] { ShowEnemyRings(false); }).AddTo(*this);
}

void Level::OnDestroy() {
    tween.Kill(false);
}

Vortil::HyperCasual::SystemService* Level::SystemService() const {
    return systemService.Get();
}

void Level::SetSystemService(Vortil::HyperCasual::SystemService* service) {
    systemService = service;
}

Engine::Task<bool> Level::RunAsync() {
    if (!player || !line) throw Engine::Exception("Level needs its player and line");
    Engine::Ref<Level> self(this);
    enemyCount = CountEnemies();
    answering.reserve(static_cast<std::size_t>(enemyCount));  // a turn's answer lists no more
    player->OnKillEnemyStream().Subscribe([this](Enemy*) { EnemyKill(); }).AddTo(*this);

    while (!player->IsDead() && !IsCleared) {
        tween.Kill(false);
        // The slow-down runs on real time, in the physics step, whatever the scale it sets.
        // Its eased scale rounds to 0 a little before its end; at 0 no physics step comes,
        // so a frame landing there would leave it unfinished for good. Until it ends it sets
        // the slowest scale instead of 0, and its end sets 0.
        tween =
            Engine::Tween::To([] { return 1.0f; },
                              [](float scale) {
                                  Engine::Time::SetTimeScale(scale > 0.0f ? scale : SlowestScale);
                              },
                              0.0f, slowTime)
                .SetUpdate(Engine::UpdateType::Fixed, true)
                .OnComplete([] { Engine::Time::SetTimeScale(0); });
        co_await tween;
        if (!self) co_await Gone;
        if (player->IsDead()) {  // shot while the game slowed down
            Engine::Time::SetTimeScale(1);
            break;
        }

        player->RingSet(true);
        co_await line->DrawStartAsync();
        if (!self) co_await Gone;
        player->RingSet(false);
        Line::Points& positions = co_await line->DrawEndAsync();
        if (!self) co_await Gone;

        Engine::Time::SetTimeScale(1);
        if (tutorialHand) tutorialHand->gameObject().SetActive(false);
        co_await player->MoveAsync(positions, line->Distance.Value());
        if (!self) co_await Gone;
        if (IsCleared) continue;

        co_await Engine::Delay(AfterRunPause);
        if (!self) co_await Gone;
        co_await EnemyShootPlayerAsync();
        if (!self) co_await Gone;
    }

    if (player->IsDead() || !IsCleared) {
        co_await Engine::Delay(FailDelay);
        if (!self) co_await Gone;
        co_return false;
    }
    co_await Engine::Delay(ClearDelay);
    if (!self) co_await Gone;
    co_return true;
}

Engine::Task<> Level::EnemyShootPlayerAsync() {
    Engine::Ref<Level> self(this);
    // The level's own list, kept between turns: one turn's answer ends before the next.
    std::vector<Engine::Ref<Enemy>>& enemies = answering;
    FindEnemiesNow(enemies);
    const Engine::Vector3 target = player->transform().position();
    for (const auto& enemy : enemies)
        if (enemy && enemy->Health() > 0) Engine::DOLookAt(enemy->transform(), target, TurnTime);
    co_await Engine::Delay(TurnTime);
    if (!self) co_await Gone;
    if (player->IsDead()) co_return;
    for (const auto& enemy : enemies)
        if (enemy && enemy->Health() > 0) enemy->ResetAnimation();
}

void Level::EnemyKill() {
    killCount += 1;
    Vortil::HyperCasual::IVibrator* v = vibrator ? vibrator : systemService.Get();
    if (killCount < enemyCount) {
        Game::Sounds::PlayEffect(Game::Sounds::Hit, Game::Sounds::KillVolume,
                                 Game::Sounds::KillPitch);
        Game::HitStop::Begin(*this, KillStop);
        Game::CameraShake::Begin(KillShake, ShakeTime);
        if (v) v->VibrateWeak();
    } else {
        Game::Sounds::PlayEffect(Game::Sounds::Hit, Game::Sounds::LastKillVolume,
                                 Game::Sounds::LastKillPitch);
        Game::HitStop::Begin(*this, LastKillStop);
        Game::CameraShake::Begin(LastKillShake, ShakeTime);
        if (v) v->VibrateStrong();
        IsCleared = true;
    }
}

int Level::CountEnemies() const {
    if (!enemyParent) return 0;
    // Bullets and effects are parented here too: only children that are enemies count.
    int count = 0;
    for (int i = 0, n = enemyParent->childCount(); i < n; ++i)
        if (enemyParent->GetChild(i).gameObject().GetComponentInChildren<Enemy>()) ++count;
    return count;
}

void Level::FindEnemiesNow(std::vector<Engine::Ref<Enemy>>& out) const {
    out.clear();
    if (!enemyParent) return;
    enemyParent->gameObject().ForEachComponentInChildren<Enemy>(
        false, [&](Enemy& e) { out.emplace_back(&e); });
}

void Level::ShowEnemyRings(bool show) {
    if (!enemyParent) return;
    enemyParent->gameObject().ForEachComponentInChildren<Enemy>(false, [&](Enemy& e) {
        if (e.Health() > 0) e.ShowRing(show);
    });
}
