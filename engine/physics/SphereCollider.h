// A sphere-shaped collider: a centre in the object's local space and a radius (world
// units before scale; the largest axis of the scale applies). Defaults: centred, 0.5.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    // Throws std::invalid_argument for a part that is not finite.
    void SetCenter(const Vector3& center);
    float radius() const { return radius_; }
    // Throws std::invalid_argument for a radius that is negative or not finite.
    void SetRadius(float radius);

    Shape LocalShape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace Engine
