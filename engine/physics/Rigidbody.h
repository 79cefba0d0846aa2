// A rigid body: makes its object move under physics. A dynamic body (the default) falls
// under gravity, is pushed by forces and by solid colliders, and writes its pose back to
// the transform after every physics step; its shape is the solid colliders on its
// object and on children without a body of their own. A kinematic body is moved only
// by its transform (or MovePosition / MoveRotation) and pushes dynamic bodies aside.
//
// Units: world units, seconds, kilograms; velocity in units per second; angular
// velocity in radians per second about each world axis (the rate physics formulas
// take). A body whose speed stays below 0.1 units/s (and turns slower than
// 0.1 radians/s) for two seconds falls asleep; a touch, a force or a new velocity wakes it.
//
// Settings may be changed at any time; while the body is not part of the world (disabled,
// or on an inactive object) they are kept and take effect when it joins.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Engine {

class PhysicsWorld;
namespace PhysicsDetail {
struct BodyProxy;
}

class Rigidbody : public Component {
public:
    enum class ForceMode {
        Force,           // units·kg/s², over the next step (mass matters)
        Acceleration,    // units/s², over the next step (mass ignored)
        Impulse,         // units·kg/s, at once (mass matters)
        VelocityChange,  // units/s, at once (mass ignored)
    };

    ~Rigidbody() override;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& radiansPerSecond);
    // Kilograms, > 0 (std::invalid_argument otherwise). Default 1.
    float mass() const { return mass_; }
    void SetMass(float mass);
    // Slowing per second: the velocity loses about drag × velocity each second. Default 0
    // for moving, 0.05 for turning; not negative (std::invalid_argument).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);

    // The body's world pose (its object's, between steps).
    Vector3 position() const;
    Quaternion rotation() const;
    // Moves a kinematic body (and its object) to a pose; on a dynamic body, a teleport.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Ignored on a kinematic body or one that is not part of the world.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void SettingsChanged();
    // The Bullet body of a dynamic body that is part of the world, else null.
    PhysicsDetail::BodyProxy* Body() const;

    Vector3 velocity_;
    Vector3 angularVelocity_;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    PhysicsWorld* physics_ = nullptr;  // set while registered
    void* body_ = nullptr;             // the physics world's record of a dynamic body
};

}  // namespace Engine
