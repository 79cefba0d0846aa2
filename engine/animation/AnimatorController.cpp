/*
 * Turns JSON text into a checked AnimatorController and finds its states by name or by hash.
 * Control runs from FromJson, which parses the text, to ReadController, which checks each member
 * and resolves state names to indices, and then to the constructor, which checks the states again,
 * hashes their names and sorts their events. States built in code pass through the constructor's
 * checks too, but duplicate names are caught only on the JSON path. Links between states are
 * indices into one vector, so its order must not change once they are resolved.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "engine/core/Exception.h"
#include "engine/core/JsonText.h"

namespace Engine {

namespace {

using Json = nlohmann::json;

// Since this never returns, callers can use a pointer or value right after the check that guards
// it, without an else branch.
[[noreturn]] void Fail(const std::string& source, const std::string& where,
                       const std::string& what) {
    throw Exception(fmt::format("animator controller '{}': {}: {}", source, where, what));
}

// Null means the key is absent. A key holding JSON null gives a non-null pointer and so fails the
// caller's type check. The pointer refers into the parsed document and is good only while that
// lives.
const Json* Member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string ReadName(const Json& object, const char* key, const std::string& source,
                     const std::string& where) {
    const Json* v = Member(object, key);
    if (!v) Fail(source, where, fmt::format("\"{}\" is missing", key));
    // The type test must come first, because get_ref throws the library's own error on a value
    // that is not a string.
    if (!v->is_string() || v->get_ref<const std::string&>().empty())
        Fail(source, where + "." + key, "must be a non-empty string");
    return v->get<std::string>();
}

AnimationEventArgument ReadArgument(const Json& e, const std::string& source,
                                    const std::string& where) {
    // Stays at std::monostate when none of the four keys is present, which is how an event without
    // an argument is told apart.
    AnimationEventArgument argument;
    int found = 0;
    if (const Json* v = Member(e, "float")) {
        // The bound is tested as a double before narrowing, so 1e39 is refused here. A whole
        // number is accepted and converted: 2 becomes 2.0f.
        if (!v->is_number() || !(std::abs(v->get<double>()) <= std::numeric_limits<float>::max()))
            Fail(source, where + ".float", "must be a finite number");
        argument = v->get<float>();
        ++found;
    }
    if (const Json* v = Member(e, "int")) {
        if (!v->is_number_integer() || *v < std::numeric_limits<int>::min() ||
            *v > std::numeric_limits<int>::max())
            Fail(source, where + ".int", "must be a whole number that fits in 32 bits");
        argument = v->get<int>();
        ++found;
    }
    if (const Json* v = Member(e, "string")) {
        if (!v->is_string()) Fail(source, where + ".string", "must be a string");
        argument = v->get<std::string>();
        ++found;
    }
    if (const Json* v = Member(e, "bool")) {
        if (!v->is_boolean()) Fail(source, where + ".bool", "must be true or false");
        argument = v->get<bool>();
        ++found;
    }
    // Checked after all four keys, since each one read overwrites the argument before it and only
    // the count shows that there were several.
    if (found > 1) Fail(source, where, "an event takes at most one argument");
    return argument;
}

}  // namespace

AnimatorController::AnimatorController(std::string name, std::vector<State> states,
                                       int defaultState)
    : name_(std::move(name)), states_(std::move(states)), defaultState_(defaultState) {
    if (states_.empty()) throw Exception("an animator controller needs at least one state");
    if (defaultState_ < 0 || defaultState_ >= static_cast<int>(states_.size()))
        throw Exception("animator controller default state out of range");
    for (State& s : states_) {
        if (s.name.empty()) throw Exception("animator state without a name");
        // Written as a negated comparison so that NaN fails as well; isfinite then excludes
        // infinity.
        if (!(s.length > 0) || !std::isfinite(s.length))
            throw Exception(fmt::format("animator state '{}': length must be positive", s.name));
        // Only the upper bound is tested, because a negative index means that no state follows.
        if (s.next >= static_cast<int>(states_.size()))
            throw Exception(fmt::format("animator state '{}': next state out of range", s.name));
        // Overwrites whatever hash the caller supplied, so the hash matches the name.
        s.nameHash = StringToHash(s.name);
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
    }
}

namespace {

std::shared_ptr<AnimatorController> ReadController(const Json& root, const std::string& source) {
    using State = AnimatorController::State;
    using Event = AnimatorController::Event;
    if (!root.is_object()) Fail(source, "root", "must be an object");
    const Json* statesJson = Member(root, "states");
    if (!statesJson || !statesJson->is_array() || statesJson->empty())
        Fail(source, "states", "must be a non-empty array");

    std::vector<State> states;
    // Runs parallel to states, one entry per state, and holds names because a state may name one
    // that is declared after it.
    std::vector<std::string> nextNames;
    std::unordered_set<std::string> names;
    for (std::size_t i = 0; i < statesJson->size(); ++i) {
        const Json& s = (*statesJson)[i];
        const std::string where = fmt::format("states[{}]", i);
        if (!s.is_object()) Fail(source, where, "must be an object");
        State state;
        state.name = ReadName(s, "name", source, where);
        if (!names.insert(state.name).second)
            Fail(source, where + ".name", fmt::format("'{}' is used twice", state.name));
        const Json* length = Member(s, "length");
        // Zero is refused. A value such as 1e-50 passes here as a double, becomes 0 as a float and
        // is then refused by the constructor.
        if (!length || !length->is_number() || !(length->get<double>() > 0) ||
            !(length->get<double>() <= std::numeric_limits<float>::max()))
            Fail(source, where + ".length", "must be a positive number of seconds");
        state.length = length->get<float>();
        if (const Json* loop = Member(s, "loop")) {
            if (!loop->is_boolean()) Fail(source, where + ".loop", "must be true or false");
            state.loop = loop->get<bool>();
        }
        std::string next;
        if (Member(s, "next")) {
            next = ReadName(s, "next", source, where);
            // Relies on the loop flag having been read above.
            if (state.loop) Fail(source, where + ".next", "a looping state has no next state");
        }
        // Pushed even when empty, to keep the indices in step with states.
        nextNames.push_back(next);
        if (const Json* events = Member(s, "events")) {
            if (!events->is_array()) Fail(source, where + ".events", "must be an array");
            for (std::size_t k = 0; k < events->size(); ++k) {
                const Json& e = (*events)[k];
                const std::string ew = fmt::format("{}.events[{}]", where, k);
                if (!e.is_object()) Fail(source, ew, "must be an object");
                Event event;
                const Json* t = Member(e, "time");
                if (!t || !t->is_number() || !(t->get<double>() >= 0 && t->get<double>() <= 1))
                    Fail(source, ew + ".time", "must be a normalised time in [0, 1]");
                event.time = t->get<float>();
                event.function = ReadName(e, "function", source, ew);
                event.argument = ReadArgument(e, source, ew);
                state.events.push_back(std::move(event));
            }
        }
        states.push_back(std::move(state));
    }

    auto indexOf = [&](const std::string& name) {
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i].name == name) return static_cast<int>(i);
        return -1;
    };
    // Runs once all states are read, so forward references resolve. With Idle at 0 and Slash at 1,
    // a "next" of "Idle" on Slash sets states[1].next to 0. An empty entry can only mean that the
    // key was absent, as ReadName refuses empty names.
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (nextNames[i].empty()) continue;
        states[i].next = indexOf(nextNames[i]);
        if (states[i].next < 0)
            Fail(source, fmt::format("states[{}].next", i),
                 fmt::format("no state is named '{}'", nextNames[i]));
    }
    int defaultState = 0;
    if (Member(root, "defaultState")) {
        const std::string name = ReadName(root, "defaultState", source, "root");
        defaultState = indexOf(name);
        if (defaultState < 0)
            Fail(source, "defaultState", fmt::format("no state is named '{}'", name));
    }
    // The source text becomes the controller's name. The states are moved away here, so indexOf
    // must not be called afterwards.
    return std::make_shared<AnimatorController>(source, std::move(states), defaultState);
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text,
                                                                 const std::string& source) {
    Json root;
    try {
        root = ParseJsonText(text);
    } catch (const JsonTextError& e) {
        Fail(source, "JSON", e.what());
    }
    try {
        return ReadController(root, source);
    } catch (const nlohmann::json::exception& e) {
        // Every member is checked before it is read; this keeps the one error type anyway.
        Fail(source, "JSON", detail::JsonLibraryProblem(e.what()));
    }
}

int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Scans in order, so if two names share a hash the lower index wins; nothing checks for such a
// collision.
int AnimatorController::FindState(int nameHash) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    // Reading bytes as unsigned char keeps those above 127 from being sign-extended before the
    // XOR. The multiplication wraps modulo 2^32, which is well defined for unsigned values. For
    // "a" the result is 0xE40C292C, returned as -468965076, so negative hashes are normal.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

}  // namespace Engine
