/*
 * Maps an operation name to the component types that answer it and delivers fired events to them.
 * The header's Register templates wrap a member function in a Call and reach AddEntry, which fills
 * the table. Invoke takes a snapshot of the target's components, picks an entry for each with
 * Match, brings the argument to the entry's type with Fits and Convert, and runs the stored call.
 * The table is a single map without a lock, so registration and delivery must share a thread.
 */
#include "engine/animation/AnimationEvents.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include <fmt/core.h>

#include "engine/core/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Engine {

namespace {

// One type's answer to a name. `call` downcasts with static_cast and reads the argument with
// std::get, so it may only be given a component that `type` or `cast` has accepted and an argument
// already of the kind `parameter` names.
struct Entry {
    std::type_index type;
    Component* (*cast)(Component&);
    AnimationEvents::Parameter parameter;
    std::function<void(Component&, const AnimationEventArgument&)> call;
};

// Operation name → the types that answer it. Main thread only, like the frame loop.
std::map<std::string, std::vector<Entry>, std::less<>>& Table() {
    // Built on first use, so a registration made during static initialisation finds it ready.
    // std::less<> lets Has look up a string_view without building a string.
    static std::map<std::string, std::vector<Entry>, std::less<>> table;
    return table;
}

const char* ArgumentName(const AnimationEventArgument& a) {
    // The cases must follow the order of the alternatives in AnimationEventArgument, or the error
    // log names the wrong type.
    switch (a.index()) {
        case 0: return "none";
        case 1: return "float";
        case 2: return "int";
        case 3: return "string";
        default: return "bool";
    }
}

// Receivers kept on the stack while an event is delivered.
constexpr std::size_t InlineReceivers = 16;

// Whether the event's argument is already what the operation takes (Convert would copy it).
bool Fits(AnimationEvents::Parameter parameter, const AnimationEventArgument& given) {
    using P = AnimationEvents::Parameter;
    switch (parameter) {
        case P::None:
            return std::holds_alternative<std::monostate>(given);
        case P::Float:
            return std::holds_alternative<float>(given);
        case P::Int:
            return std::holds_alternative<int>(given);
        case P::String:
            return std::holds_alternative<std::string>(given);
        case P::Bool:
            return std::holds_alternative<bool>(given);
    }
    return false;
}

// The argument the operation takes, made from the event's; false on a mismatch.
bool Convert(AnimationEvents::Parameter parameter, const AnimationEventArgument& given, AnimationEventArgument& out) {
    using P = AnimationEvents::Parameter;
    const bool none = std::holds_alternative<std::monostate>(given);
    switch (parameter) {
        // Never a mismatch: whatever the event carries is dropped.
        case P::None:
            out = std::monostate{};
            return true;
        case P::Float:
            if (none) out = 0.0f;
            else if (auto* f = std::get_if<float>(&given)) out = *f;
            else if (auto* i = std::get_if<int>(&given)) out = static_cast<float>(*i);
            else return false;
            return true;
        // Only float operations accept the other number type: int 3 becomes 3.0f there, but a
        // float 2.0 is refused here although it is whole.
        case P::Int:
            if (none) out = 0;
            else if (auto* i = std::get_if<int>(&given)) out = *i;
            else return false;
            return true;
        case P::String:
            if (none) out = std::string();
            else if (auto* s = std::get_if<std::string>(&given)) out = *s;
            else return false;
            return true;
        case P::Bool:
            if (none) out = false;
            else if (auto* b = std::get_if<bool>(&given)) out = *b;
            else return false;
            return true;
    }
    return false;
}

// Picks at most one entry per component. The exact type is tried first, so a derived type's own
// registration wins over its base's even when the base registered earlier; among several matching
// bases, the first registered wins.
const Entry* Match(const std::vector<Entry>& entries, Component& c) {
    const std::type_index exact(typeid(c));
    for (const Entry& e : entries)
        if (e.type == exact) return &e;
    for (const Entry& e : entries)
        if (e.cast(c)) return &e;
    return nullptr;
}

}  // namespace

void AnimationEvents::AddEntry(std::type_index type, Cast cast, std::string name, Parameter parameter, Call call) {
    auto& entries = Table()[std::move(name)];
    // Registering the same type and name again replaces the operation instead of adding a second,
    // which keeps repeated start-up registration from growing the list. `cast` can stay, since it
    // depends on the type alone.
    for (Entry& e : entries)
        if (e.type == type) {
            e.parameter = parameter;
            e.call = std::move(call);
            return;
        }
    entries.push_back(Entry{type, cast, parameter, std::move(call)});
}

bool AnimationEvents::Has(std::type_index type, std::string_view name) {
    auto it = Table().find(name);
    if (it == Table().end()) return false;
    for (const Entry& e : it->second)
        if (e.type == type) return true;
    return false;
}

int AnimationEvents::Invoke(GameObject& target, const std::string& function, const AnimationEventArgument& argument) {
    auto it = Table().find(function);
    int called = 0;
    if (it != Table().end()) {
        // Weak handles: an operation may add, remove or destroy components. Kept on the stack
        // for an ordinary object (events fire every shot), in a list beyond that.
        std::array<Ref<Component>, InlineReceivers> near;
        std::vector<Ref<Component>> beyond;
        std::size_t count = 0;
        target.ForEachComponent<Component>([&](Component& c) {
            if (count < InlineReceivers)
                near[count] = &c;
            else
                beyond.emplace_back(&c);
            ++count;
        });
        // Runs over the snapshot, so a component added by an operation does not get this event,
        // and one destroyed by an earlier operation yields null and is skipped. With 18
        // components, i = 17 reads beyond[1].
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = (i < InlineReceivers ? near[i] : beyond[i - InlineReceivers]).Get();
            if (!c) continue;
            // Looked up anew for each component, because an operation that registers another type
            // may reallocate the list and leave older entry pointers dangling.
            const Entry* entry = Match(it->second, *c);
            if (!entry) continue;
            // An argument already of the operation's type goes as it is (no copy of a text).
            const AnimationEventArgument* passed = &argument;
            AnimationEventArgument converted;
            if (!Fits(entry->parameter, argument)) {
                if (!Convert(entry->parameter, argument, converted)) {
                    Debug::LogError(
                        fmt::format("animation event '{}' on '{}': argument of type {} does not "
                                    "fit the operation",
                                    function, c->gameObject().Name(), ArgumentName(argument)));
                    continue;
                }
                passed = &converted;
            }
            const auto call = entry->call;  // the table may change under a running operation
            call(*c, *passed);
            ++called;
        }
    }
    // Also reached when receivers exist but each refused the argument; the event then logs both
    // the errors and this warning.
    if (called == 0)
        Debug::LogWarning(fmt::format("animation event '{}' on '{}' has no receiver", function, target.Name()));
    return called;
}

void AnimationEvents::ResetForTests() { Table().clear(); }

}  // namespace Engine
