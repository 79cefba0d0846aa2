// A capsule-shaped collider: a cylinder with half-sphere caps along one local axis
// (direction 0 = x, 1 = y, 2 = z). Radius and height (end to end, caps included) in
// world units before scale; a height below twice the radius makes a sphere.
// Defaults: centred, radius 0.5, height 2, along y.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    // Throws std::invalid_argument for a part that is not finite.
    void SetCenter(const Vector3& center);
    float radius() const { return radius_; }
    // Throws std::invalid_argument for a radius that is negative or not finite.
    void SetRadius(float radius);
    float height() const { return height_; }
    // Throws std::invalid_argument for a height that is negative or not finite.
    void SetHeight(float height);
    int direction() const { return direction_; }
    // Throws std::invalid_argument outside 0..2.
    void SetDirection(int direction);

    Shape LocalShape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace Engine
