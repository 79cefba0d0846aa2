// Tween shortcuts for transforms and faders: each starts a tween (see Tween.h) that is
// killed when its target is destroyed. Positions and scales in world units, rotations in
// degrees, durations in seconds.
#pragma once

#include <concepts>
#include <type_traits>
#include <vector>

#include "engine/async/Tween.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Object.h"

namespace Engine {

class Transform;

// How a path runs between its points: straight segments.
enum class PathType { Linear };
// How a path tween turns its object to look ahead: in full 3-D, or only about the y axis
// (the look direction flattened onto the ground, for objects that stay upright).
enum class PathMode { Full3D, TopDown2D };
// Which Euler angle a look-at rotation may change; None turns freely.
enum class AxisConstraint { None, X, Y, Z };

Tweener DOMove(Transform& transform, Vector3 endValue, float duration);
Tweener DOLocalMove(Transform& transform, Vector3 endValue, float duration);
// Rotation to the given world Euler angles, the shorter way round.
Tweener DORotate(Transform& transform, Vector3 endEulerAngles, float duration);
Tweener DORotateQuaternion(Transform& transform, Quaternion endValue, float duration);
// Turns the forward (+z) toward a world point, worked out when the tween starts.
Tweener DOLookAt(Transform& transform, Vector3 towards, float duration,
                 AxisConstraint axisConstraint = AxisConstraint::None, Vector3 up = Vector3::up);
// Local scale.
Tweener DOScale(Transform& transform, Vector3 endValue, float duration);
Tweener DOScale(Transform& transform, float endValue, float duration);
// Moves along a path that starts where the object stands when the tween starts and goes
// through `points` in order (copied: the caller may reuse its list), at an even speed along
// its length (an eased progress of 0.5 is halfway along). SetLookAt turns the object along
// the way; SetSpeedBased takes the duration as world units per second.
Tweener DOPath(Transform& transform, const std::vector<Vector3>& points, float duration,
               PathType pathType = PathType::Linear, PathMode pathMode = PathMode::Full3D);

// Fades anything with an opacity: alpha()/SetAlpha(float), or color()/SetColor(Color)
// (only the colour's alpha is tweened). Killed with the target when it is an Object; a
// target that is not must outlive the tween.
template <typename T>
concept HasAlpha = requires(T& t, float a) {
    { t.alpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};
template <typename T>
concept HasColor = requires(T& t, Color c) {
    { t.color() } -> std::convertible_to<Color>;
    t.SetColor(c);
};

template <typename T>
requires HasAlpha<T> || HasColor<T> Tweener DOFade(T& target, float endAlpha, float duration) {
    Tweener tween;
    if constexpr (HasAlpha<T>) {
        tween = Tween::To([&target] { return static_cast<float>(target.alpha()); },
                          [&target](float a) { target.SetAlpha(a); }, endAlpha, duration);
    } else {
        tween = Tween::To([&target] { return static_cast<Color>(target.color()).a; },
                          [&target](float a) {
                              Color c = target.color();
                              c.a = a;
                              target.SetColor(c);
                          },
                          endAlpha, duration);
    }
    if constexpr (std::is_base_of_v<Object, T>) tween.SetTarget(target);
    return tween;
}

}  // namespace Engine
