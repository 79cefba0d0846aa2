// A camera: the view the renderer draws and the mapping between the world and the
// screen. It looks down its object's +z (left-handed, y up); the transform's scale does
// not affect it. Perspective with a vertical field of view in degrees, or orthographic
// with orthographicSize = half the view's height in world units. Clip planes in world
// units along the view direction. The aspect (width / height) follows the camera's
// pixel rectangle unless set.
//
// Coordinates: screen points in pixels, origin at the bottom-left of the screen;
// viewport points in fractions of the camera's rectangle, (0, 0) bottom-left to (1, 1)
// top-right. In both, z is the distance in world units in front of the camera (along
// its forward direction). Rays start on the near plane.
//
// Camera::main() is the first enabled camera tagged "MainCamera" on an active object,
// else the first enabled camera at all, else null — "first" in the order they became
// enabled.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Engine {

class Camera : public Component {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    static Camera* main();

    // Degrees in (0, 180); default 60. Setters throw std::invalid_argument for values
    // that are out of range or not finite.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    // Defaults 0.3 and 1000; finite.
    float nearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float distance);
    float farClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float distance);
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Half the view height in world units; finite and not 0. Default 5.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size);
    // Width / height: the pixel rectangle's unless set (> 0, finite).
    float aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { aspectSet_ = false; }

    // The part of the screen drawn into, in viewport fractions; default the whole screen.
    Rect rect() const { return rect_; }
    void SetRect(const Rect& rect);
    // That part in pixels of the current screen.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    ClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(ClearFlags flags) { clearFlags_ = flags; }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& color) { backgroundColor_ = color; }
    // The layers drawn (a layer mask); default all.
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }
    // Cameras draw in order of depth, lowest first; default 0.
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }

    // OpenGL clip space from view space (which looks down -z).
    Matrix4x4 projectionMatrix() const;
    // World to view space: the camera's placement inverted, z negated.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    Ray ViewportPointToRay(const Vector3& viewportPoint) const;
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;
    Vector3 WorldToViewportPoint(const Vector3& worldPoint) const;
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewportPoint) const;
    Vector3 ScreenToViewportPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewportPoint) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView_ = 60;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000;
    bool orthographic_ = false;
    float orthographicSize_ = 5;
    float aspect_ = 1;
    bool aspectSet_ = false;
    Rect rect_{0, 0, 1, 1};
    ClearFlags clearFlags_ = ClearFlags::Skybox;
    Color backgroundColor_{0.2f, 0.3f, 0.45f, 1};
    int cullingMask_ = ~0;
    float depth_ = 0;
};

// Registers Camera's template settings with the component registry (once at start-up;
// repeating is harmless).
void RegisterCameraType();

}  // namespace Engine
