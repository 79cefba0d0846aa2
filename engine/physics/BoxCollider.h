// A box-shaped collider: a centre and a size in the object's local space (world units
// before scale). Defaults: centred, 1 × 1 × 1.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    // Throws std::invalid_argument for a part that is not finite.
    void SetCenter(const Vector3& center);
    Vector3 size() const { return size_; }
    // Throws std::invalid_argument for a part that is negative or not finite.
    void SetSize(const Vector3& size);

    Shape LocalShape() const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one;
};

}  // namespace Engine
