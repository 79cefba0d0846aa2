/*
 * Numbers objects from 1 and clears their shared life record on destruction, so weak references
 * read null.
 */
#include "engine/scene/Object.h"

namespace Engine {

namespace {
std::uint64_t nextInstanceId = 0;  // main thread only
}

Object::Object()
    : id_(++nextInstanceId), life_(std::allocate_shared<ObjectLife>(PoolAllocator<ObjectLife>())) {
    life_->object = this;
}

Object::~Object() { life_->object = nullptr; }

}  // namespace Engine
