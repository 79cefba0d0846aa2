/*
 * Passes a component's requests through its game object to the world, which runs the routines and
 * refreshes activation. The accessors and coroutine calls need an attached object.
 */
#include "engine/scene/Component.h"

#include "engine/scene/RoutineRunner.h"
#include "engine/scene/World.h"

namespace Engine {

// started() reads the old state, so Stopped returns to Running without a second Start, while
// Enabled falls back to Asleep.
void Component::MarkEnabled(bool enabled) {
    if (enabled)
        state_ = started() ? ComponentState::Running : ComponentState::Enabled;
    else
        state_ = started() ? ComponentState::Stopped : ComponentState::Asleep;
}

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}

void Component::QuietHook(FrameHook hook) {
    if (gameObject_) gameObject_->world().QuietHook(*this, hook);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GameObject::ShapeChanged();
    // Before attachment only the wish in enabled_ is recorded; state_ is not touched here.
    if (gameObject_) gameObject_->world().RefreshActivation(*gameObject_);
}

bool Component::CompareTag(const std::string& tag) const {
    return gameObject_->CompareTag(tag);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return world().Routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    world().Routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    world().Routines().StopAll(*this);
}

}  // namespace Engine
