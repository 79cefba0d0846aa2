/*
 * Ties the level screen to one line's strokes and plays the end-of-level overlays with their
 * sounds. StartLevel subscribes to the line it is given, whose events then switch the label and
 * the bar. The win and fail tasks start their sounds before awaiting the overlay.
 */
#include "game/MainUi.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/Exception.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "game/GameSounds.h"
#include "game/LevelIndex.h"
#include "game/Line.h"
#include "game/RequiredPart.h"

namespace {

template <typename T>
T& Part(const Engine::Ref<T>& ref, const char* name) {
    return Game::RequiredPart(ref, "MainUi", name);
}

}  // namespace

void MainUi::StartLevel(Line& line) {
    Engine::Text& label = Part(levelLabel, "levelLabel");
    // Called for its check alone, before anything is subscribed.
    Part(staminaBar, "staminaBar");

    // The screen's parts may go before the line (and the line before the screen): the
    // handlers hold them weakly.
    const Engine::Ref<Engine::Text> labelRef = levelLabel;
    const Engine::Ref<Engine::Slider> barRef = staminaBar;
    line.StartDrawStream()
        .Subscribe([labelRef, barRef] {
            if (labelRef) labelRef->gameObject().SetActive(false);
            if (barRef) barRef->gameObject().SetActive(true);
        })
        .AddTo(*this);
    line.EndDrawStream()
        .Subscribe([barRef] {
            if (barRef) barRef->gameObject().SetActive(false);
        })
        .AddTo(*this);
    // The bar follows the length for as long as the line has it.
    Line* owner = &line;
    // Tied to the line, not to the screen, so that the handler does not outlive the line its raw
    // pointer refers to.
    line.Distance
        .Subscribe([owner, barRef](float distance) {
            // With a maximum of 10, a drawn length of 4 sets the bar to 0.6.
            if (barRef) barRef->SetValue(1.0f - distance / owner->MaxDistance());
        })
        .AddTo(line);

    Game::Sounds::Preload();
    Game::Sounds::PlayMusic(Game::Sounds::LevelMusic);
    label.gameObject().SetActive(true);
    // A stored 4 shows as Level 5.
    label.SetText(fmt::format(
        "Level {0}", Game::LevelIndex::Shown(Engine::PlayerPrefs::GetInt("levelIndex", 0))));
}

Engine::Task<> MainUi::ShowWinAsync() {
    Game::Sounds::PlayMusic(Game::Sounds::ScreenMusic);
    Game::Sounds::PlayEffect(Game::Sounds::Win);
    co_await Part(levelComplete, "levelComplete").ShowAsync();
}

Engine::Task<> MainUi::ShowFailAsync() {
    // Otherwise only the start of a stroke hides the label, so a level that ends without one would
    // leave it showing.
    Part(levelLabel, "levelLabel").gameObject().SetActive(false);
    Game::Sounds::PlayMusic(Game::Sounds::ScreenMusic);
    Game::Sounds::PlayEffect(Game::Sounds::Fail);
    co_await Part(levelFail, "levelFail").ShowAsync();
}
