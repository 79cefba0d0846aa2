/*
 * Turns whatever the preference store holds under a key into a usable count of levels won. Read
 * changes nothing: it branches on the stored type, converts where that is exact, and returns the
 * value with any warning and repair due. Load then logs and writes back, while Peek keeps only the
 * value, so both give the same count.
 */
#include "game/LevelIndex.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/PlayerPrefs.h"

namespace Game::LevelIndex {

namespace {

using Kind = Engine::PreferenceStore::ValueType;

std::optional<int> FromText(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus, so +7 would be refused without this step.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: 7.0 stops at the point and is refused, as is a number
    // outside int.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<int> FromFloat(float value) {
    // The upper bound is exclusive: the largest int, 2147483647, has no exact float, and
    // 2147483648 would overflow the cast.
    if (!std::isfinite(value) || value != std::floor(value) || value < -2147483648.0f ||
        value >= 2147483648.0f)
        return std::nullopt;
    return static_cast<int>(value);
}

// What the store holds under `key`, as levels won, and what is wrong with it: a warning
// for a negative count; for a value of another type, the warning and the repair too.
struct Reading {
    int value = 0;
    std::string warning;
    bool repair = false;
};

Reading Read(const char* key) {
    Engine::PreferenceStore& store = Engine::PlayerPrefs::Store();
    std::optional<int> repaired;
    std::string shown;
    switch (store.TypeOf(key)) {
        case Kind::None:
            return {};
        case Kind::Int: {
            const int stored = store.GetInt(key, 0);
            // A negative int is not written back, so each Load that finds it warns again.
            Reading r{FromStored(stored), {}, false};
            if (stored < 0)
                r.warning = fmt::format("Main: stored {} {} is negative; playing as {}", key,
                                        stored, r.value);
            return r;
        }
        case Kind::Float: {
            const float value = store.GetFloat(key, 0.0f);
            repaired = FromFloat(value);
            shown = fmt::format("the float {}", value);
            break;
        }
        case Kind::String: {
            const std::string text = store.GetString(key);
            repaired = FromText(text);
            shown = fmt::format("the text \"{}\"", text);
            break;
        }
    }
    // Clamped after the conversion: the texts -3 and abc both end as 0.
    const int value = FromStored(repaired.value_or(0));
    return {
        value,
        fmt::format("Main: {} was stored as {}, not as an int; repaired to {}", key, shown, value),
        true};
}

}  // namespace

int Load(const char* key) {
    const Reading r = Read(key);
    if (!r.warning.empty()) Engine::Debug::LogWarning(r.warning);
    if (r.repair) Engine::PlayerPrefs::Store().SetInt(key, r.value);
    return r.value;
}

int Peek(const char* key) {
    return Read(key).value;
}

}  // namespace Game::LevelIndex
