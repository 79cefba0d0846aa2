/*
 * Casts a screen point onto a rectangle's plane and narrows the hit down in steps: the world
 * point, the same point in local space, then a test against the rectangle's bounds. The three
 * steps are chained, so a miss in the ray cast makes the later ones return false as well. The out
 * parameters are written on success alone, and callers must check the result before reading them.
 * Nothing is stored between calls.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector3& worldPoint) {
    // Comes before the position and rotation are read, so the plane is built from the updated
    // transform.
    rect.ForceUpdateRectTransforms();
    const Transform& t = rect.transform();
    // Without a camera the screen is the world's xy plane, seen straight along +z; the
    // rectangle's plane is hit on either side of z = 0.
    const Ray ray = camera ? camera->ScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0})
                           : Ray{Vector3{screenPoint.x, screenPoint.y, 0}, Vector3::forward};
    const Vector3 normal = t.rotation() * Vector3::forward;
    const float facing = Vector3::Dot(ray.direction(), normal);
    // A ray parallel to the plane gives a dot product near 0, and the division below would yield a
    // huge or infinite distance. The sign is ignored here, so a rectangle seen from the back is
    // hit too.
    if (std::fabs(facing) < 1e-6f) return false;
    // Solves dot(origin + direction * distance - position, normal) = 0. For an overlay and an
    // unrotated rectangle at z = 5, the top is 5, facing is 1, and the hit lies at z = 5.
    const float distance = Vector3::Dot(t.position() - ray.origin(), normal) / facing;
    if (camera && distance < 0) return false;
    worldPoint = ray.origin() + ray.direction() * distance;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    // The hit lies on the plane through the rectangle's own origin, so local z is about 0 and can
    // be dropped.
    const Vector3 local = rect.transform().InverseTransformPoint(world);
    localPoint = Vector2{local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    const Rect r = rect.rect();
    // With both edges inclusive, a point on the border shared by two rectangles counts as inside
    // both.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    if (!camera) return Vector2{worldPoint.x, worldPoint.y};
    const Vector3 screen = camera->WorldToScreenPoint(worldPoint);
    // Depth is dropped, so the result does not say how far from the camera the point was.
    return Vector2{screen.x, screen.y};
}

}  // namespace Engine
