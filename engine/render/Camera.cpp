/*
 * Keeps a list of the world's enabled cameras and maps points between world, viewport and screen.
 * Every conversion between world and screen passes through viewport fractions: pixelRect() ties
 * those to the screen's pixels, and the field of view or orthographic size ties them to world
 * units. The setters here check a value before storing it, so a throw leaves the camera as it was.
 * Matrices, rectangles and the unset aspect are worked out on each call, so they follow the
 * transform and the screen size at once.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/EnumNames.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystem.h"

namespace Engine {

namespace {

// The world's enabled cameras, in the order they became enabled.
class CameraList : public WorldSystem {
public:
    static constexpr SystemPlace place = SystemPlace::Cameras;
    explicit CameraList(World&) {}
    // Not owned: OnEnable appends a camera and OnDisable takes it out again.
    std::vector<Camera*> cameras;
};

bool Finite(float f) {
    return std::isfinite(f);
}

}  // namespace

Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    const CameraList* list = world->FindSystem<CameraList>();
    if (!list || list->cameras.empty()) return nullptr;
    // The whole list is searched for the tag before falling back, so with untagged A enabled first
    // and tagged B and C after it, the result is B.
    for (Camera* c : list->cameras)
        if (c->CompareTag("MainCamera")) return c;
    return list->cameras.front();
}

void Camera::OnEnable() {
    // Appending keeps the enabling order that main() relies on; a camera switched off and on again
    // goes to the back.
    world().System<CameraList>().cameras.push_back(this);
}

void Camera::OnDisable() {
    // Erasing keeps the order of the cameras that remain.
    if (auto* list = world().FindSystem<CameraList>()) std::erase(list->cameras, this);
}

void Camera::SetFieldOfView(float degrees) {
    // The finite test is needed for NaN, which would pass both comparisons. The ends are excluded
    // because the half angle's tangent is 0 at 0 degrees and grows without bound towards 180.
    if (!Finite(degrees) || degrees <= 0 || degrees >= 180)
        throw std::invalid_argument("Camera fieldOfView must be between 0 and 180 degrees");
    fieldOfView_ = degrees;
}

void Camera::SetNearClipPlane(float distance) {
    if (!Finite(distance)) throw std::invalid_argument("Camera nearClipPlane must be finite");
    nearClipPlane_ = distance;
}

void Camera::SetFarClipPlane(float distance) {
    if (!Finite(distance)) throw std::invalid_argument("Camera farClipPlane must be finite");
    farClipPlane_ = distance;
}

void Camera::SetOrthographicSize(float size) {
    // Zero would give a view without height, which WorldToViewportPoint could not divide by. A
    // negative size is accepted and mirrors both axes.
    if (!Finite(size) || size == 0)
        throw std::invalid_argument("Camera orthographicSize must be finite and not 0");
    orthographicSize_ = size;
}

float Camera::aspect() const {
    if (aspectSet_) return aspect_;
    const Rect r = pixelRect();
    // With no height, as on a zero-sized screen, the ratio falls back to 1 instead of dividing by
    // zero. On a 1920 by 1080 screen, a rect of width 0.5 and height 1 gives 960 / 1080, about
    // 0.89.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float aspect) {
    if (!Finite(aspect) || aspect <= 0)
        throw std::invalid_argument("Camera aspect must be finite and > 0");
    aspect_ = aspect;
    // From here the value no longer follows the pixel rectangle, until ResetAspect().
    aspectSet_ = true;
}

void Camera::SetRect(const Rect& rect) {
    // Only the size must be positive; x and y may lie outside 0 to 1.
    if (!Finite(rect.x) || !Finite(rect.y) || !Finite(rect.width) || !Finite(rect.height) ||
        rect.width <= 0 || rect.height <= 0)
        throw std::invalid_argument("Camera rect must be finite with a positive size");
    rect_ = rect;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

int Camera::pixelWidth() const {
    // Rounded to nearest, halves upwards: half of a 1365 pixel screen is 682.5 and gives 683.
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic_) {
        const float h = orthographicSize_;
        // Size 5 with aspect 2 spans -10 to 10 across and -5 to 5 up.
        return Matrix4x4::Ortho(-h * a, h * a, -h, h, nearClipPlane_, farClipPlane_);
    }
    return Matrix4x4::Perspective(fieldOfView_, a, nearClipPlane_, farClipPlane_);
}

// The z flip stands on the right so that it applies first, turning view space into the camera's
// own space before the placement. The unit scale keeps the object's scale out of the view.
Matrix4x4 Camera::cameraToWorldMatrix() const {
    // View space looks down -z; the camera down its +z.
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one) *
           Matrix4x4::Scale({1, 1, -1});
}

// Inverse of cameraToWorldMatrix(): the factors swap order, and the z flip is its own inverse.
Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::Scale({1, 1, -1}) *
           Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one).inverse();
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewportPoint) const {
    // The point in the camera's own space (+z forward), then placed in the world.
    const float nx = viewportPoint.x * 2 - 1;
    const float ny = viewportPoint.y * 2 - 1;
    const float depth = viewportPoint.z;
    float halfHeight = orthographicSize_;
    // In perspective the visible half height grows with depth: at 60 degrees and depth 10 it is 10
    // * tan(30°), about 5.77, so viewport y = 1 lies that far above the axis.
    if (!orthographic_) halfHeight = depth * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    const Vector3 local{nx * halfHeight * aspect(), ny * halfHeight, depth};
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint) const {
    // Undoes ViewportToWorldPoint step by step, using rotation and position only.
    const Vector3 local =
        Quaternion::Inverse(transform().rotation()) * (worldPoint - transform().position());
    float halfHeight = orthographicSize_;
    // Behind a perspective camera z is negative, and so is this, which mirrors x and y; callers
    // can tell such points by the negative z returned.
    if (!orthographic_) halfHeight = local.z * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    // A point level with a perspective camera has no projection, so it is reported at the centre
    // instead of dividing by zero.
    if (halfHeight == 0) return {0.5f, 0.5f, local.z};
    const float nx = local.x / (halfHeight * aspect());
    const float ny = local.y / halfHeight;
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, local.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screenPoint) const {
    const Rect r = pixelRect();
    return {(screenPoint.x - r.x) / r.width, (screenPoint.y - r.y) / r.height, screenPoint.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewportPoint) const {
    const Rect r = pixelRect();
    return {r.x + viewportPoint.x * r.width, r.y + viewportPoint.y * r.height, viewportPoint.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    return ViewportToScreenPoint(WorldToViewportPoint(worldPoint));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    // z must hold the wanted depth, as it passes through unchanged; with z = 0 a perspective
    // camera returns its own position for every pixel.
    return ViewportToWorldPoint(ScreenToViewportPoint(screenPoint));
}

Ray Camera::ViewportPointToRay(const Vector3& viewportPoint) const {
    const Vector3 onNear = ViewportToWorldPoint({viewportPoint.x, viewportPoint.y, nearClipPlane_});
    // Orthographic rays are parallel and differ only in where they start.
    if (orthographic_) return Ray(onNear, transform().forward());
    // Through the point on the near plane, away from the eye (forward when the two meet).
    const Vector3 direction = onNear - transform().position();
    return Ray(onNear, direction.sqrMagnitude() > 0 ? direction : transform().forward());
}

Ray Camera::ScreenPointToRay(const Vector3& screenPoint) const {
    return ViewportPointToRay(ScreenToViewportPoint(screenPoint));
}

void RegisterCameraType() {
    EnumNames<Camera::ClearFlags>::Set({{"Skybox", Camera::ClearFlags::Skybox},
                                        {"SolidColor", Camera::ClearFlags::SolidColor},
                                        {"Depth", Camera::ClearFlags::Depth},
                                        {"Nothing", Camera::ClearFlags::Nothing}});
    // Properties are bound to the public setters, so values written through them meet the same
    // checks as calls from code.
    ComponentRegistry::Register<Camera>("Camera")
        .Property("enabled", &Component::enabled, &Component::SetEnabled)
        .Property("fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView)
        .Property("nearClipPlane", &Camera::nearClipPlane, &Camera::SetNearClipPlane)
        .Property("farClipPlane", &Camera::farClipPlane, &Camera::SetFarClipPlane)
        .Property("orthographic", &Camera::orthographic, &Camera::SetOrthographic)
        .Property("orthographicSize", &Camera::orthographicSize, &Camera::SetOrthographicSize)
        .Property("rect", &Camera::rect, &Camera::SetRect)
        .Property("clearFlags", &Camera::clearFlags, &Camera::SetClearFlags)
        .Property("backgroundColor", &Camera::backgroundColor, &Camera::SetBackgroundColor)
        .Property("cullingMask", &Camera::cullingMask, &Camera::SetCullingMask)
        .Property("depth", &Camera::depth, &Camera::SetDepth);
}

}  // namespace Engine
