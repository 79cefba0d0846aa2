#include "engine/scene/Object.h"

namespace Engine {

namespace {
std::uint64_t nextInstanceId = 0;  // main thread only
}

Object::Object() : id_(++nextInstanceId), life_(std::make_shared<ObjectLife>()) { life_->object = this; }

Object::~Object() { life_->object = nullptr; }

}  // namespace Engine
