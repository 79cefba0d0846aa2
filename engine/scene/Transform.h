// A transform: the placement of a game object — local position, rotation and scale
// relative to its parent — and its place in the hierarchy. World units, degrees.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Engine {

class Transform : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    // A write of the value already there (bit for bit) changes nothing, so it is not
    // counted as a change (see version()).
    void SetLocalPosition(const Vector3& p) { Write(localPosition_, p); }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) { Write(localRotation_, q); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { Write(localScale_, s); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) {
        SetLocalRotation(Quaternion::Euler(e.x, e.y, e.z));
    }

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e.x, e.y, e.z)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 up() const { return rotation() * Vector3::up; }
    Vector3 right() const { return rotation() * Vector3::right; }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(const Vector3& p) const {
        return localToWorldMatrix().MultiplyPoint3x4(p);
    }
    Vector3 InverseTransformPoint(const Vector3& p) const {
        return worldToLocalMatrix().MultiplyPoint3x4(p);
    }
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const {
        return Quaternion::Inverse(rotation()) * d;
    }
    Vector3 TransformVector(const Vector3& v) const {
        return localToWorldMatrix().MultiplyVector(v);
    }
    Vector3 InverseTransformVector(const Vector3& v) const {
        return worldToLocalMatrix().MultiplyVector(v);
    }

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates by Euler angles in degrees about the local axes.
    void Rotate(const Vector3& eulerDegrees) {
        SetLocalRotation(localRotation_ *
                         Quaternion::Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z));
    }
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up) {
        LookAt(target.position(), worldUp);
    }

    Transform* parent() const { return parent_; }
    // Keeps the world placement when worldPositionStays, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform& other) const;
    // A child by name, or a path of names separated by '/'; null when missing.
    Transform* Find(std::string_view path) const;
    const PooledVector<Transform*>& Children() const { return children_; }

    // Change counting: every change of a local placement or of the parent takes the next
    // number of one counter shared by all transforms. A transform's world placement can
    // only have changed when worldVersion() (the largest number along its parent chain)
    // has, so a cache of anything computed from it checks one number instead of matrices.
    std::uint64_t version() const { return version_; }
    // The number of the latest change of any transform.
    static std::uint64_t lastChange() { return changes_; }
    std::uint64_t worldVersion() const {
        std::uint64_t v = version_;
        for (const Transform* t = parent_; t; t = t->parent_) v = v > t->version_ ? v : t->version_;
        return v;
    }

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();
    void Touch() { version_ = ++changes_; }
    template <typename T>
    void Write(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        Touch();
    }

    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    Transform* parent_ = nullptr;
    PooledVector<Transform*> children_;
    std::uint64_t version_ = ++changes_;
    // The world matrix as last made, for the worldVersion() and parent it was made with.
    mutable Matrix4x4 world_;
    mutable std::uint64_t worldVersion_ = 0;
    mutable const Transform* worldParent_ = nullptr;
    static inline std::uint64_t changes_ = 0;
};

}  // namespace Engine
