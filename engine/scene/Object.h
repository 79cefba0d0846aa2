// The base of everything the scene owns (game objects and components): a name, an
// identity, and the life record that weak references watch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "engine/core/ObjectLife.h"
#include "engine/core/RecyclingPool.h"

namespace Engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::uint64_t InstanceId() const { return id_; }

    // Set by Destroy: the object goes at the end of the frame.
    bool IsPendingDestroy() const { return pendingDestroy_; }

    const std::shared_ptr<ObjectLife>& Life() const { return life_; }

    // Objects are made and destroyed all the time (a bullet every shot, its effects): their
    // memory, and their life records', comes from the recycling pool.
    static void* operator new(std::size_t bytes) { return RecyclingPool::Allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept {
        RecyclingPool::Free(p, bytes);
    }
    // Over-aligned objects take the heap's aligned forms.
    static void* operator new(std::size_t bytes, std::align_val_t align) {
        return ::operator new(bytes, align);
    }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p, align);
    }

protected:
    void MarkPendingDestroy() { pendingDestroy_ = true; }

private:
    friend class World;
    std::string name_;
    std::uint64_t id_;
    bool pendingDestroy_ = false;
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace Engine
