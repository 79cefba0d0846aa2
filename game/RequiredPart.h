// A scene part that a component cannot do without: the object a reference names, or an
// error naming the component and the part when the reference is unset or its object gone.
#pragma once

#include <string>

#include "engine/core/Exception.h"
#include "engine/scene/Ref.h"

namespace Game {

template <typename T>
T& RequiredPart(const Engine::Ref<T>& ref, const char* owner, const char* name) {
    if (!ref) throw Engine::Exception(std::string(owner) + ": " + name + " is missing");
    return *ref;
}

}  // namespace Game
