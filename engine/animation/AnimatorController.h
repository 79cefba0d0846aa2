// An animator controller: the asset that describes a character's animation states. Each
// state has a name, a length in seconds, a loop flag, events at normalised times (0 = the
// state's start, 1 = its end) that call a named operation of the character's components,
// and, for a state that does not loop, the state that follows its end. Read from JSON:
//
//   { "defaultState": "Idle",
//     "states": [
//       { "name": "Idle", "length": 1.5, "loop": true,
//         "events": [ { "time": 0.4, "function": "Shot" },
//                     { "time": 0.9, "function": "AnimatorSpeedSet", "float": 0.5 } ] },
//       { "name": "Slash", "length": 0.5, "loop": false, "next": "Idle" } ] }
//
// "defaultState" may be left out (the first state is the default); "loop" defaults to
// false; an event carries at most one argument, under "float", "int", "string" or "bool".
// Bad data throws Engine::Exception naming the source and the field.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

// The optional argument of an animation event.
using AnimationEventArgument = std::variant<std::monostate, float, int, std::string, bool>;

class AnimatorController {
public:
    struct Event {
        float time = 0;        // normalised, 0 … 1
        std::string function;  // the operation to call
        AnimationEventArgument argument;
    };

    struct State {
        std::string name;
        int nameHash = 0;     // StringToHash(name)
        float length = 1;     // seconds, > 0
        bool loop = false;
        std::vector<Event> events;  // sorted by time, declaration order kept on ties
        int next = -1;              // index of the state after the end (not looping), or -1
    };

    AnimatorController(std::string name, std::vector<State> states, int defaultState);

    // Parses the JSON form; `source` names the data in error messages.
    static std::shared_ptr<AnimatorController> FromJson(std::string_view json, const std::string& source);

    const std::string& name() const { return name_; }
    const std::vector<State>& states() const { return states_; }
    int defaultState() const { return defaultState_; }
    // Index of the state named `name`, or -1.
    int FindState(std::string_view name) const;
    int FindState(int nameHash) const;

    // The hash that identifies a state name (FNV-1a, 32 bits).
    static int StringToHash(std::string_view name);

private:
    std::string name_;
    std::vector<State> states_;
    int defaultState_ = 0;
};

}  // namespace Engine
