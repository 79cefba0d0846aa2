// The life token an object shares with the weak handles, routines and tweens that refer
// to it: `object` reads null once the object is destroyed.
#pragma once

namespace Engine {

class Object;

struct ObjectLife {
    Object* object = nullptr;
};

}  // namespace Engine
