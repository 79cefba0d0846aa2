// The operations that animation data may call. A component type declares them once,
// by name, with the argument the operation takes (none, float, int, string or bool):
//
//   AnimationEvents::Register<Enemy>("Shot", &Enemy::Shot);
//   AnimationEvents::Register<Player>("TrailTimeSet", &Player::TrailTimeSet);  // void(float)
//
// When an event fires, every live component of the animator's object whose type (or a
// base of it) registered the name is called, enabled or not. The event's argument is
// handed over when the operation takes one: an event without an argument passes the
// type's zero value, an int argument converts to a float operation; any other mismatch
// is logged as an error and that operation is not called. A name that no component on
// the object answers is logged as a warning. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>

#include "engine/animation/AnimatorController.h"

namespace Engine {

class Component;
class GameObject;

class AnimationEvents {
public:
    // Kind of argument an operation takes.
    enum class Parameter { None, Float, Int, String, Bool };

    template <typename T>
    static void Register(std::string name, void (T::*op)()) {
        Add<T>(std::move(name), Parameter::None,
               [op](Component& c, const AnimationEventArgument&) { (static_cast<T&>(c).*op)(); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*op)(float)) {
        Add<T>(std::move(name), Parameter::Float,
               [op](Component& c, const AnimationEventArgument& a) { (static_cast<T&>(c).*op)(std::get<float>(a)); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*op)(int)) {
        Add<T>(std::move(name), Parameter::Int,
               [op](Component& c, const AnimationEventArgument& a) { (static_cast<T&>(c).*op)(std::get<int>(a)); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*op)(bool)) {
        Add<T>(std::move(name), Parameter::Bool,
               [op](Component& c, const AnimationEventArgument& a) { (static_cast<T&>(c).*op)(std::get<bool>(a)); });
    }
    template <typename T>
    static void Register(std::string name, void (T::*op)(const std::string&)) {
        Add<T>(std::move(name), Parameter::String, [op](Component& c, const AnimationEventArgument& a) {
            (static_cast<T&>(c).*op)(std::get<std::string>(a));
        });
    }
    template <typename T>
    static void Register(std::string name, void (T::*op)(std::string)) {
        Add<T>(std::move(name), Parameter::String, [op](Component& c, const AnimationEventArgument& a) {
            (static_cast<T&>(c).*op)(std::get<std::string>(a));
        });
    }

    // Whether T (exactly) registered `name`.
    template <typename T>
    static bool IsRegistered(std::string_view name) {
        return Has(std::type_index(typeid(T)), name);
    }

    // Calls `function` on the components of `target` as described above. Returns the
    // number of operations called. Exceptions from an operation propagate.
    static int Invoke(GameObject& target, const std::string& function, const AnimationEventArgument& argument);

    // Forgets every registration (tests).
    static void ResetForTests();

private:
    using Call = std::function<void(Component&, const AnimationEventArgument&)>;
    using Cast = Component* (*)(Component&);

    template <typename T>
    static void Add(std::string name, Parameter parameter, Call call) {
        static_assert(std::is_base_of_v<Component, T>, "animation events call components");
        AddEntry(std::type_index(typeid(T)), [](Component& c) -> Component* { return dynamic_cast<T*>(&c); },
                 std::move(name), parameter, std::move(call));
    }
    static void AddEntry(std::type_index type, Cast cast, std::string name, Parameter parameter, Call call);
    static bool Has(std::type_index type, std::string_view name);
};

}  // namespace Engine
