#include "engine/ui/BaseRaycaster.h"

#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

BaseRaycaster::~BaseRaycaster() {
    // A subclass that forgot to call OnDisable must not leave its entry behind; the
    // system outlives every component of its world.
    if (system_) system_->RemoveRaycaster(*this);
}

void BaseRaycaster::OnEnable() {
    system_ = &world().System<EventSystem>();
    system_->AddRaycaster(*this);
}

void BaseRaycaster::OnDisable() {
    if (system_) system_->RemoveRaycaster(*this);
}

}  // namespace Engine
