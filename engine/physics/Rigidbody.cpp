/*
 * Keeps a body's settings in plain fields and carries them to its Bullet body while one exists.
 * Velocity setters write straight to Bullet, while mass, drag, gravity and kinematic changes go
 * through SettingsChanged to the physics world. Body() decides the path elsewhere: when it gives
 * null, getters fall back to the stored field or the transform, and forces and sleep calls do
 * nothing. OnEnable joins the world, and OnDisable or the destructor leaves it.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <stdexcept>

#include "engine/physics/internal/PhysicsInternals.h"
#include "engine/scene/World.h"

namespace Engine {

using namespace PhysicsDetail;

BodyProxy* Rigidbody::Body() const {
    return physics_ ? physics_->impl_->BodyOf(*this) : nullptr;
}

// The world lists bodies by raw pointer, so one that is still registered must leave before its
// memory goes.
Rigidbody::~Rigidbody() {
    if (physics_) physics_->Remove(*this);
}

void Rigidbody::OnEnable() {
    gameObject().world().System<PhysicsWorld>().Add(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

void Rigidbody::SettingsChanged() {
    if (physics_) physics_->BodyChanged(*this);
}

Vector3 Rigidbody::velocity() const {
    if (BodyProxy* b = Body()) return FromBt(b->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    velocity_ = velocity;
    if (BodyProxy* b = Body()) {
        b->body->setLinearVelocity(ToBt(velocity));
        // Bullet does not integrate a sleeping body, so without waking it the new velocity would
        // move nothing.
        b->body->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (BodyProxy* b = Body()) return FromBt(b->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& radiansPerSecond) {
    angularVelocity_ = radiansPerSecond;
    if (BodyProxy* b = Body()) {
        b->body->setAngularVelocity(ToBt(radiansPerSecond));
        b->body->activate(true);
    }
}

void Rigidbody::SetMass(float mass) {
    // NaN compares false with everything, so the range test alone would let it in. Throwing before
    // the store keeps the old mass.
    if (!std::isfinite(mass) || mass <= 0)
        throw std::invalid_argument("Rigidbody mass must be finite and > 0");
    mass_ = mass;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0)
        throw std::invalid_argument("Rigidbody drag must be finite and not negative");
    drag_ = drag;
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0)
        throw std::invalid_argument("Rigidbody angular drag must be finite and not negative");
    angularDrag_ = drag;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    SettingsChanged();
}

Vector3 Rigidbody::position() const {
    if (BodyProxy* b = Body()) return FromBt(b->body->getWorldTransform().getOrigin());
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (BodyProxy* b = Body()) return FromBt(b->body->getWorldTransform().getRotation());
    return transform().rotation();
}

// The transform leads: the next sync carries the move to the body.
void Rigidbody::MovePosition(const Vector3& position) {
    transform().SetPosition(position);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    transform().SetRotation(rotation);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    BodyProxy* b = Body();
    if (!b) return;
    btRigidBody& body = *b->body;
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so multiplying first cancels it: 3 units/s² on mass 2
            // becomes force 6, and 6 / 2 gives 3 again.
            body.applyCentralForce(ToBt(force * mass_));
            break;
        case ForceMode::Impulse:
            // Changes the velocity at once, divided by mass: an impulse of 6 on mass 2 adds 3
            // units/s.
            body.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(force));
            break;
    }
    body.activate(true);
}

bool Rigidbody::IsSleeping() const {
    BodyProxy* b = Body();
    return b && b->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (BodyProxy* b = Body()) {
        // Both velocities are cleared before the state changes; otherwise the body would carry on
        // with its old motion when woken.
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->body->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (BodyProxy* b = Body()) b->body->activate(true);
}

}  // namespace Engine
