// The base of everything the scene owns (game objects and components): a name, an
// identity, and the life record that weak references watch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ObjectLife.h"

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
