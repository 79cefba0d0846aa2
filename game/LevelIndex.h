// The one rule for the number of levels won ("levelIndex"), shared by the level choice,
// the level label and the floor colour, so that any int read from storage plays: a
// negative count (never written by the game) counts as none won, a win at the largest
// int stays there instead of overflowing, and the label never shows a negative number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Game::LevelIndex {

// A stored count as levels won.
constexpr int FromStored(int stored) {
    return stored < 0 ? 0 : stored;
}

// The count after one more win.
constexpr int Next(int index) {
    const int won = FromStored(index);
    return won == std::numeric_limits<int>::max() ? won : won + 1;
}

// Nothing won yet: the tutorial comes next.
constexpr bool PlaysTutorial(int index) {
    return FromStored(index) == 0;
}

// The entry of a cyclic list of `count` (> 0) items for this index: the bundle's level
// after the tutorial, the floor's material.
constexpr std::size_t Cycle(int index, std::size_t count) {
    return static_cast<std::size_t>(FromStored(index)) % count;
}

// The level number the player sees, counting from 1.
constexpr std::int64_t Shown(int index) {
    return static_cast<std::int64_t>(FromStored(index)) + 1;
}

// Reads the stored count from the preference store. A value of another type is repaired
// with a warning: a whole number kept as a float or as decimal text keeps its value,
// anything else counts as 0; the repaired int is written back.
int Load(const char* key);
// What Load would return, without its warning or its repair.
int Peek(const char* key);

}  // namespace Game::LevelIndex
