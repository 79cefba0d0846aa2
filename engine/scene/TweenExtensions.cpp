#include "engine/scene/TweenExtensions.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/RecyclingPool.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Engine {

Tweener& Tweener::SetTarget(const Object& target) {
    return SetTargetLife(target.Life());
}

namespace {

// Tweens are made all the time: their memory comes from the recycling pool.
template <typename T, typename... Args>
std::shared_ptr<T> MakeCore(Args&&... args) {
    return std::allocate_shared<T>(PoolAllocator<T>(), std::forward<Args>(args)...);
}

Tweener OnTransform(Tweener tween, Transform& transform) {
    tween.SetTarget(transform);
    return tween;
}

// A vector property of a transform, read and written through its own accessors.
template <Vector3 (Transform::*Get)() const, void (Transform::*Set)(const Vector3&)>
Tweener VectorTween(Transform& transform, Vector3 endValue, float duration) {
    Transform* t = &transform;
    return OnTransform(Tween::To([t] { return (t->*Get)(); }, [t](Vector3 v) { (t->*Set)(v); },
                                 endValue, duration),
                       transform);
}

// A world rotation, interpolated along the shorter arc. The end is either given or worked
// out from the start when the tween starts (look-at).
class RotationTween final : public detail::TweenCore {
public:
    RotationTween(Transform& transform, Quaternion end, float duration)
        : TweenCore(duration), transform_(&transform), end_(end) {}

    void LookAt(Vector3 towards, AxisConstraint axis, Vector3 up) {
        lookAt_ = true;
        towards_ = towards;
        axis_ = axis;
        up_ = up;
    }

    void Startup() override {
        if (!isFrom) start_ = transform_->rotation();
        if (lookAt_) end_ = LookRotationFrom(start_);
    }
    void Apply(float eased) override {
        transform_->SetRotation(Quaternion::SlerpUnclamped(start_, end_, eased));
    }
    void MakeFrom() override {
        if (lookAt_) throw std::logic_error("a look-at tween has no From form");
        start_ = end_;
        end_ = transform_->rotation();
        transform_->SetRotation(start_);
    }
    float Distance() const override { return Quaternion::Angle(start_, end_); }

private:
    Quaternion LookRotationFrom(Quaternion start) const {
        const Vector3 dir = towards_ - transform_->position();
        if (dir.sqrMagnitude() < 1e-12f) return start;
        const Quaternion look = Quaternion::LookRotation(dir, up_);
        if (axis_ == AxisConstraint::None) return look;
        // Only the constrained Euler angle turns; the others stay as they start.
        Vector3 euler = start.eulerAngles();
        const Vector3 target = look.eulerAngles();
        if (axis_ == AxisConstraint::X) euler.x = target.x;
        if (axis_ == AxisConstraint::Y) euler.y = target.y;
        if (axis_ == AxisConstraint::Z) euler.z = target.z;
        return Quaternion::Euler(euler);
    }

    Transform* transform_;  // alive while the tween runs: it is the tween's target
    Quaternion start_;
    Quaternion end_;
    bool lookAt_ = false;
    Vector3 towards_;
    AxisConstraint axis_ = AxisConstraint::None;
    Vector3 up_ = Vector3::up;
};

// The world position along a polyline from the start position through the points, at an
// even speed by length; optionally facing a point further along.
class PathTween final : public detail::TweenCore {
public:
    PathTween(Transform& transform, const std::vector<Vector3>& points, float duration,
              PathMode mode)
        : TweenCore(duration), transform_(&transform), mode_(mode) {
        // Room for the start, inserted when the tween starts.
        points_.reserve(points.size() + 1);
        points_.assign(points.begin(), points.end());
    }

    void SetLookAt(float lookAhead, Vector3 up) override {
        lookAhead_ = lookAhead;
        up_ = up;
    }

    void Startup() override {
        points_.insert(points_.begin(), transform_->position());
        lengths_.assign(points_.size(), 0.0f);
        for (std::size_t i = 1; i < points_.size(); ++i)
            lengths_[i] = lengths_[i - 1] + Vector3::Distance(points_[i - 1], points_[i]);
    }

    void Apply(float eased) override {
        const float p = Mathf::Clamp01(eased);
        const Vector3 at = PointAt(p);
        transform_->SetPosition(at);
        if (lookAhead_ < 0.0f) return;
        Vector3 dir = PointAt(std::min(1.0f, p + lookAhead_)) - at;
        if (mode_ == PathMode::TopDown2D) dir.y = 0.0f;
        // At the very end there is nothing ahead: keep the last facing.
        if (dir.sqrMagnitude() > 1e-12f)
            transform_->SetRotation(Quaternion::LookRotation(dir, up_));
    }

    float Distance() const override { return lengths_.empty() ? 0.0f : lengths_.back(); }
    void MakeFrom() override { throw std::logic_error("a path tween has no From form"); }

private:
    Vector3 PointAt(float p) const {
        const float total = lengths_.back();
        if (total <= 0.0f) return points_.front();
        const float along = p * total;
        // The first segment that ends at or past `along`.
        const auto it = std::lower_bound(lengths_.begin() + 1, lengths_.end(), along);
        if (it == lengths_.end()) return points_.back();
        const std::size_t i = static_cast<std::size_t>(it - lengths_.begin());
        const float segment = lengths_[i] - lengths_[i - 1];
        const float t = segment > 0.0f ? (along - lengths_[i - 1]) / segment : 1.0f;
        return Vector3::LerpUnclamped(points_[i - 1], points_[i], t);
    }

    Transform* transform_;  // alive while the tween runs: it is the tween's target
    // Pooled: a path is made for every run of the hero.
    std::vector<Vector3, PoolAllocator<Vector3>> points_;
    std::vector<float, PoolAllocator<float>> lengths_;  // path length from the start to each point
    PathMode mode_;
    float lookAhead_ = -1.0f;  // negative: no turning
    Vector3 up_ = Vector3::up;
};

}  // namespace

Tweener DOMove(Transform& transform, Vector3 endValue, float duration) {
    return VectorTween<&Transform::position, &Transform::SetPosition>(transform, endValue,
                                                                      duration);
}

Tweener DOLocalMove(Transform& transform, Vector3 endValue, float duration) {
    return VectorTween<&Transform::localPosition, &Transform::SetLocalPosition>(transform, endValue,
                                                                                duration);
}

Tweener DORotateQuaternion(Transform& transform, Quaternion endValue, float duration) {
    return OnTransform(Tween::Start(MakeCore<RotationTween>(transform, endValue, duration)),
                       transform);
}

Tweener DORotate(Transform& transform, Vector3 endEulerAngles, float duration) {
    return DORotateQuaternion(transform, Quaternion::Euler(endEulerAngles), duration);
}

Tweener DOLookAt(Transform& transform, Vector3 towards, float duration,
                 AxisConstraint axisConstraint, Vector3 up) {
    auto core = MakeCore<RotationTween>(transform, Quaternion::identity, duration);
    core->LookAt(towards, axisConstraint, up);
    return OnTransform(Tween::Start(std::move(core)), transform);
}

Tweener DOScale(Transform& transform, Vector3 endValue, float duration) {
    return VectorTween<&Transform::localScale, &Transform::SetLocalScale>(transform, endValue,
                                                                          duration);
}

Tweener DOScale(Transform& transform, float endValue, float duration) {
    return DOScale(transform, Vector3(endValue, endValue, endValue), duration);
}

Tweener DOPath(Transform& transform, const std::vector<Vector3>& points, float duration, PathType,
               PathMode pathMode) {
    return OnTransform(Tween::Start(MakeCore<PathTween>(transform, points, duration, pathMode)),
                       transform);
}

}  // namespace Engine
