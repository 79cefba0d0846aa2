// The in-level screen: the level number until the first stroke begins, a stamina bar
// (1 = the whole path length still available, 0 = none) while a stroke is drawn, and
// the win and fail overlays the level loop awaits at the end of a level.
#pragma once

#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/LevelCompleteEffect.h"
#include "game/LevelFailEffect.h"

class Line;

class MainUi : public Engine::Component {
public:
    Engine::Ref<Game::UI::LevelCompleteEffect> levelComplete;
    Engine::Ref<Game::UI::LevelFailEffect> levelFail;
    Engine::Ref<Engine::Text> levelLabel;      // "Level {0}", the stored level index + 1
    Engine::Ref<Engine::Slider> staminaBar;    // 0 … 1

    // Once per level, after the level is loaded and before it runs. The stroke
    // subscriptions end with this screen; the length subscription ends with `line`.
    void StartLevel(Line& line);
    // Completes when the win overlay has played and closed.
    Engine::Task<> ShowWinAsync();
    // Hides the level label, then completes when the fail overlay has played and closed.
    Engine::Task<> ShowFailAsync();
};
