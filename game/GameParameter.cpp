/*
 * Looks up enemy colours by clamped health and holds one shared set of default values.
 */
#include "game/GameParameter.h"

#include <algorithm>
#include <stdexcept>

int GameParameter::EnemyColorIndex(int health) const {
    if (EnemyColors.empty()) throw std::out_of_range("GameParameter.EnemyColors is empty");
    const int last = static_cast<int>(EnemyColors.size()) - 1;
    // With the 8 default colours, health 12 gives index 7 and health -1 gives 0.
    return std::clamp(health, 0, last);
}

const GameParameter& GameParameter::Defaults() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const GameParameter defaults;
    return defaults;
}

const Engine::Color& GameParameter::EnemyColor(int health) const {
    return EnemyColors[static_cast<std::size_t>(EnemyColorIndex(health))];
}
