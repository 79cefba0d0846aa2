/*
 * Stores position, rotation and scale relative to the parent and derives world values by walking
 * up the chain; world setters convert into the parent's space and store the local result. The
 * world matrix is cached by version and parent. Hierarchy edits must keep parent_ and the parent's
 * children_ in agreement and raise the shape version that look-ups cache against.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/World.h"

namespace Engine {

Vector3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_)
                   : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(p) : p);
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Scales multiply axis by axis, 2 under 3 giving 6. Rotations between the levels are ignored,
    // so under a rotated, unevenly scaled parent this is an approximation.
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    // Kept until a change along the parent chain (or a new parent) gives it a new number:
    // the same matrix, made the same way, as when it was last made.
    const std::uint64_t version = worldVersion();
    if (worldVersion_ == version && worldParent_ == parent_) return world_;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldVersion_ = version;
    worldParent_ = parent_;
    return world_;
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 dir = worldPoint - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A destroyed object stays out of the hierarchy: its memory goes at the frame's end.
    if (GameObject::IsGone(*this) || (parent && GameObject::IsGone(*parent)))
        throw std::logic_error("SetParent: a destroyed transform cannot join the hierarchy");
    // A cycle would make every walk up the parents endless.
    for (Transform* t = parent; t; t = t->parent_)
        if (t == this)
            throw std::invalid_argument("SetParent: a transform cannot be its own ancestor");
    // Read before detaching, while the old parents still define the world values.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    Touch();
    // The transform joins as the last child.
    if (parent_) parent_->children_.push_back(this);
    GameObject::ShapeChanged();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one;
        // World scale 6 under a parent scale of 3 becomes local 2. On an axis where the parent's
        // scale is 0, the world value is kept instead of dividing.
        auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : a; };
        localScale_ =
            Vector3(safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                    safeDiv(worldScale.z, parentScale.z));
    }
    // localScale_ was written directly above, so the change is marked again.
    Touch();
    // The world is told last, when links and local values are final.
    gameObject().world().OnHierarchyChanged(gameObject());
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    Touch();
    GameObject::ShapeChanged();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("GetChild: index out of range");
    return *children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts places after removal: in A, B, C, moving A to 1 gives B, A, C. Anything
    // from 2 up puts it last.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    GameObject::ShapeChanged();
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Each path segment is matched against direct children only, and the first of equal names wins
// with no backtracking if a later segment fails. Empty segments are skipped, so "a//b" equals
// "a/b", and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->gameObject().Name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

}  // namespace Engine
