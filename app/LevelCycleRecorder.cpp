/*
 * Follows the level loop by polling the world once a frame, and turns what it sees into one record
 * per level cycle. AfterFrame compares the current level's instance id with the one it noted: a
 * change closes the open record and starts the next, and in between the outcome and the screenshot
 * moments are watched. Turns and the cause of death arrive through callbacks between polls, from a
 * stroke subscription and a component added to the hero. Finish must be called at the end of a
 * run, or a cycle still open is not recorded.
 */
#include "app/LevelCycleRecorder.h"

#include <string>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/Barrel.h"
#include "game/Bullet.h"
#include "game/Level.h"
#include "game/LevelBundle.h"
#include "game/LevelCompleteEffect.h"
#include "game/LevelFailEffect.h"
#include "game/Line.h"
#include "game/Main.h"
#include "game/MainUi.h"
#include "game/Player.h"

namespace App {

namespace {

// The resource path of the template the loop loads for `levelIndex`, as it chooses it.
std::string TemplatePathFor(const Main& main, int levelIndex) {
    if (levelIndex == 0) return Main::TutorialPath;
    // Levels after the tutorial wrap around the bundle, and the second "+ n" keeps the index in
    // range for negative values too. With 5 templates, level 7 takes entry 2 and level -1 takes
    // entry 4.
    if (!main.levelBundle || main.levelBundle->Levels.empty()) return {};
    const int n = static_cast<int>(main.levelBundle->Levels.size());
    const auto& tmpl = main.levelBundle->Levels[static_cast<std::size_t>((levelIndex % n + n) % n)];
    if (!tmpl) return {};
    if (std::string path = tmpl.path(); !path.empty()) return path;
    std::string path = tmpl.Get()->file();  // a template built by hand
    if (path.size() > 5 && path.ends_with(".json")) path.resize(path.size() - 5);
    return path;
}

bool Shown(const Engine::Ref<Engine::CanvasGroup>& group) {
    return group && group->gameObject().activeInHierarchy();
}

}  // namespace

// Sits on the hero and notes the first bullet or barrel it touches: that one kills it.
class LevelCycleRecorder::DeathWitness : public Engine::Component {
public:
    Death death = Death::None;

    void OnTriggerEnter(Engine::Collider& other) override {
        if (death != Death::None) return;
        if (other.gameObject().GetComponent<Bullet>())
            death = Death::Bullet;
        else if (other.gameObject().GetComponent<Barrel>())
            death = Death::Barrel;
    }
};

void LevelCycleRecorder::AfterFrame(Engine::World& world) {
    if (!main_) main_ = world.FindObjectOfType<Main>();
    Main* main = main_.Get();
    Level* level = main ? main->level.Get() : nullptr;

    // Closing comes before opening, so a level swapped within one frame ends the old record and
    // starts the new one in the same call. Open overwrites the fields that Close still reads.
    if (open_ && (!level || level->gameObject().InstanceId() != levelId_)) Close(main, world);
    if (level && !open_) Open(*main, *level, world);

    if (level) {
        framesWithoutLevel_ = 0;
        WatchOutcome(*level);
        WatchMoments(*main, *level);
        // The first failure text is kept, and watching goes on after it.
        if (maxCycleFrames_ > 0 && world.frameCount() - startFrame_ > maxCycleFrames_ &&
            failure_.empty())
            failure_ = "level " + std::to_string(current_.levelIndex) + " (" +
                       current_.templatePath + ") did not end within " +
                       std::to_string(maxCycleFrames_) + " frames";
    } else if (++framesWithoutLevel_ > StallFrames && failure_.empty()) {
        failure_ =
            main ? "the level loop stopped: no level for " + std::to_string(StallFrames) + " frames"
                 : "the game scene has no Main";
    }
}

void LevelCycleRecorder::Finish(Engine::World& world) {
    if (open_) Close(main_.Get(), world, false);
}

void LevelCycleRecorder::Open(Main& main, Level& level, Engine::World& world) {
    open_ = true;
    levelId_ = level.gameObject().InstanceId();
    current_ = LevelRecord{};
    current_.levelIndex = main.levelIndex;
    current_.templatePath = TemplatePathFor(main, main.levelIndex);
    startFrame_ = world.frameCount();
    startTime_ = Engine::Time::timeAsDouble();
    startRealTime_ = Engine::Time::realtimeSinceStartupAsDouble();
    strokeWaitSeen_ = false;
    ended_ = false;
    deathWitness_ = {};
    if (Player* player = level.player.Get())
        deathWitness_ = &player->gameObject().AddComponent<DeathWitness>();
    winShownFrames_ = failShownFrames_ = 0;
    // The callback holds this recorder's address and counts into the open record, so the recorder
    // must not move during a cycle. Close disposes of the subscription.
    if (Line* line = level.Line())
        turns_ = line->StartDrawStream().Subscribe([this] { ++current_.turns; });
}

void LevelCycleRecorder::Close(Main* main, Engine::World& world, bool finished) {
    open_ = false;
    turns_.Dispose();
    current_.cleared.reset();
    // An unset value means the run stopped mid-cycle. Otherwise the stored index decides: a cycle
    // opened at 4 is cleared if the index is now 5, and not cleared if it is still 4.
    if (finished) current_.cleared = main && main->levelIndex > current_.levelIndex;
    current_.frames = world.frameCount() - startFrame_;
    current_.gameSeconds = Engine::Time::timeAsDouble() - startTime_;
    if (!ended_)
        current_.playSeconds = Engine::Time::realtimeSinceStartupAsDouble() - startRealTime_;
    // A hero may touch a bullet in a level that is still won, so a cleared level reports no death.
    if (current_.cleared.value_or(false)) current_.death = Death::None;
    levels_.push_back(current_);
    if (onCycleClosed) onCycleClosed(current_);
}

void LevelCycleRecorder::WatchOutcome(Level& level) {
    // Read while the level is there: the witness goes with it.
    if (deathWitness_) current_.death = deathWitness_->death;
    // The play time is fixed on the first frame that shows a win or a death. If the hero dies
    // after 12 seconds and the level is replaced after 15, playSeconds is 12, while the frame
    // count covers the whole cycle.
    if (ended_) return;
    const Player* player = level.player.Get();
    if (level.IsCleared || (player && player->IsDead())) {
        ended_ = true;
        current_.playSeconds = Engine::Time::realtimeSinceStartupAsDouble() - startRealTime_;
    }
}

void LevelCycleRecorder::WatchMoments(Main& main, Level& level) {
    if (!onMoment) return;
    if (!strokeWaitSeen_) {
        Player* player = level.player.Get();
        if (player && player->ring && player->ring->activeInHierarchy()) {
            strokeWaitSeen_ = true;
            onMoment(Moment::FirstStrokeWait, current_);
        }
    }
    MainUi* ui = main.mainUi.Get();
    const bool win = ui && ui->levelComplete && Shown(ui->levelComplete->canvasGroup);
    const bool fail = ui && ui->levelFail && Shown(ui->levelFail->canvasGroup);
    // These count consecutive frames, and hiding the overlay sets them back to 0. Testing for
    // equality reports each showing once, on its 20th frame.
    winShownFrames_ = win ? winShownFrames_ + 1 : 0;
    failShownFrames_ = fail ? failShownFrames_ + 1 : 0;
    if (winShownFrames_ == OverlaySettleFrames) onMoment(Moment::WinOverlay, current_);
    if (failShownFrames_ == OverlaySettleFrames) onMoment(Moment::FailOverlay, current_);
}

}  // namespace App
