// What a replay compares: the simulation's state at one moment, as a list of named
// values — every game object of the scene in creation order (active flag, local
// position, rotation and scale, and a rigid body's velocities), then the run as a whole
// (frames and fixed steps, game time, time scale, the random source's place, the level's
// enemies, kills and turn, the hero's state, the stamina). Two runs that agree on every
// value agree on everything a player can see move. The built-in player's own object is
// left out: a replay drives the pointer without it.
//
// Capture reads the current world. Hash is FNV-1a over the names and the values' bits,
// so it is stable across machines and builds. Units: world units, seconds, radians/s.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {
class World;
}

namespace App {

class SimulationState {
public:
    struct Object {
        std::string name;  // path from the root, "Level/Enemies/Enemy"
        std::vector<std::pair<std::string, double>> fields;
    };

    // `turn`: strokes begun in the current level (the host counts them).
    static SimulationState Capture(Engine::World& world, int turn);

    const std::vector<Object>& objects() const { return objects_; }
    std::uint64_t Hash() const;

    // {"objects": [["name", {"field": value, …}], …]}; FromJson throws
    // std::runtime_error for any other shape.
    nlohmann::ordered_json ToJson() const;
    static SimulationState FromJson(const nlohmann::ordered_json& json);

    // The first difference, read as "object #12 'Level/Enemy', field position.x: recorded
    // 1.25, replayed 1.251"; empty when the two agree.
    static std::string FirstDifference(const SimulationState& recorded,
                                       const SimulationState& replayed);

    // The name of the run-wide entry.
    static constexpr const char* RunName = "(run)";

private:
    std::vector<Object> objects_;
};

// The hash as 16 hexadecimal digits, as a replay file writes it.
std::string HashText(std::uint64_t hash);

}  // namespace App
