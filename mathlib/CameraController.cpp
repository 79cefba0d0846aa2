#include "mathlib/CameraController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

namespace Vortil {

using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

constexpr float kDeg2Rad = 0.017453292f;
// View vectors this short have no direction to turn.
constexpr float kMinViewLength = 1e-5f;

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float ClampFieldOfView(float degrees) {
    return std::clamp(degrees, CameraController::kMinFieldOfView,
                      CameraController::kMaxFieldOfView);
}

}  // namespace

CameraController::CameraController(Engine::Camera& camera, Engine::Transform& controlTransform,
                                   bool processFov)
    : controlTransform_(controlTransform), camera_(camera), processFov_(processFov) {
    const Engine::Transform& view = camera.transform();
    position_ = positionGoal_ = view.position();
    target_ = targetGoal_ = view.position() + view.forward();
    upVector_ = upVectorGoal_ = view.up();
    fieldOfViewGoal_ = camera.fieldOfView();
}

void CameraController::SetPositionGoal(Vector3 v) {
    if (!Finite(v)) throw std::invalid_argument("CameraController: PositionGoal must be finite");
    positionGoal_ = v;
}

void CameraController::SetTargetGoal(Vector3 v) {
    if (!Finite(v)) throw std::invalid_argument("CameraController: TargetGoal must be finite");
    targetGoal_ = v;
}

void CameraController::SetFieldOfViewGoal(float degrees) {
    if (!std::isfinite(degrees))
        throw std::invalid_argument("CameraController: FieldOfViewGoal must be finite");
    fieldOfViewGoal_ = degrees;
}

void CameraController::SetStiffness(float perSecond) {
    if (!std::isfinite(perSecond))
        throw std::invalid_argument("CameraController: Stiffness must be finite");
    stiffness_ = perSecond;
}

void CameraController::SetUpVectorGoal(Vector3 v) {
    if (!Finite(v)) throw std::invalid_argument("CameraController: UpVectorGoal must be finite");
    upVectorGoal_ = v;
}

Engine::Camera& CameraController::LiveCamera() const {
    if (!camera_) throw std::logic_error("CameraController: the camera is destroyed");
    return *camera_;
}

Engine::Transform& CameraController::LiveControlTransform() const {
    if (!controlTransform_)
        throw std::logic_error("CameraController: the control transform is destroyed");
    return *controlTransform_;
}

float CameraController::HalfViewSlope() const {
    return std::tan(LiveCamera().fieldOfView() * 0.5f * kDeg2Rad);
}

void CameraController::ManualUpdate(float deltaTime) {
    UpdateInterpolation(deltaTime);
}

void CameraController::UpdateInterpolation(float deltaTime) {
    Engine::Camera& camera = LiveCamera();
    Engine::Transform& placement = LiveControlTransform();
    const float k = stiffness_ * deltaTime;
    // A time step that is not a number, or infinite, moves nothing.
    if (!std::isfinite(k)) return;

    // Position: a straight approach.
    const Vector3 position = position_ + (positionGoal_ - position_) * k;

    // View: turn the direction along the shortest arc and move the distance separately,
    // so the look-at point swings round instead of cutting across.
    const Vector3 currentView = target_ - position_;
    float c = currentView.magnitude();
    const Vector3 goalView = targetGoal_ - positionGoal_;
    const float d = goalView.magnitude();
    Vector3 direction;
    if (c <= kMinViewLength) {
        // No current direction to turn from: keep the one the rig faces.
        direction = placement.forward();
    } else if (d <= kMinViewLength) {
        // No goal direction to turn to: keep the current one.
        direction = currentView / c;
    } else {
        const Vector3 from = currentView / c;
        const Quaternion turn = Quaternion::FromToRotation(from, goalView / d);
        direction = (Quaternion::Slerp(Quaternion::identity, turn, k) * from).normalized();
    }
    c += (d - c) * k;
    const Vector3 target = position + direction * c;
    const Vector3 upVector = upVector_ + (upVectorGoal_ - upVector_) * k;
    const float fov = camera.fieldOfView();
    const float fieldOfView = ClampFieldOfView(fov + (fieldOfViewGoal_ - fov) * k);

    // A step so large that the state leaves the float range is not taken: the update is
    // applied whole or not at all.
    if (!Finite(position) || !Finite(target) || !Finite(upVector) ||
        (processFov_ && !std::isfinite(fieldOfView)))
        return;
    position_ = position;
    target_ = target;
    upVector_ = upVector;
    placement.SetPosition(position_);
    placement.LookAt(target_, upVector_);
    if (processFov_) camera.SetFieldOfView(fieldOfView);
}

void CameraController::Converge() {
    Engine::Camera& camera = LiveCamera();
    Engine::Transform& placement = LiveControlTransform();
    camera.SetFieldOfView(ClampFieldOfView(fieldOfViewGoal_));
    position_ = positionGoal_;
    target_ = targetGoal_;
    upVector_ = upVectorGoal_;
    placement.SetPosition(position_);
    placement.LookAt(target_, Vector3::up);
}

void CameraController::FitByMove(Vector3 forward, float topMargin, float bottomMargin,
                                 float leftMargin, float rightMargin,
                                 std::span<const Vector3> points) {
    Engine::Camera& camera = LiveCamera();
    // The frame of a viewer at the camera looking along `forward`: +z ahead, x right, y up.
    const Vector3 from = camera.transform().position();
    const Matrix4x4 frame = Matrix4x4::LookAt(from, from + forward, Vector3::up);
    const Matrix4x4 toFrame = frame.inverse();
    const float tV = HalfViewSlope();
    const float tH = tV * camera.aspect();

    // Slopes of the view's edge lines, margins taken in.
    const float sL = (2 * leftMargin - 1) * tH;
    const float sR = (1 - 2 * rightMargin) * tH;
    const float sB = (2 * bottomMargin - 1) * tV;
    const float sT = (1 - 2 * topMargin) * tV;

    // The points that press hardest on each edge line, measured along that line's own
    // slope so that every other point ends inside the margins too; the first wins a tie.
    constexpr float kMax = std::numeric_limits<float>::max();
    float right = -kMax, left = kMax, top = -kMax, bottom = kMax;
    float xR = 0, zR = 0, xL = 0, zL = 0, yT = 0, zT = 0, yB = 0, zB = 0;
    for (const Vector3& point : points) {
        const Vector3 p = toFrame.MultiplyPoint3x4(point);
        if (p.x - sR * p.z > right) {
            right = p.x - sR * p.z;
            xR = p.x;
            zR = p.z;
        }
        if (p.x - sL * p.z < left) {
            left = p.x - sL * p.z;
            xL = p.x;
            zL = p.z;
        }
        if (p.y - sT * p.z > top) {
            top = p.y - sT * p.z;
            yT = p.y;
            zT = p.z;
        }
        if (p.y - sB * p.z < bottom) {
            bottom = p.y - sB * p.z;
            yB = p.y;
            zB = p.z;
        }
    }

    const float aR = xR - sR * zR;
    const float aL = xL - sL * zL;
    const float aT = yT - sT * zT;
    const float aB = yB - sB * zB;
    // The camera spot that puts the extreme points on their edge lines, horizontally and
    // vertically; the farther back of the two satisfies both.
    const float zH = (aR - aL) / (sL - sR);
    const float x = (sL * aR - sR * aL) / (sL - sR);
    const float zV = (aT - aB) / (sB - sT);
    const float y = (sB * aT - sT * aB) / (sB - sT);
    const float z = std::min(zV, zH);

    positionGoal_ = frame.MultiplyPoint3x4({x, y, z});
    targetGoal_ = positionGoal_ + forward;
}

void CameraController::FitByMoveSphere(Vector3 forward, Vector3 center, float radius,
                                       float topMargin, float bottomMargin) {
    const float tV = HalfViewSlope();
    const float aspect = LiveCamera().aspect();
    const Matrix4x4 frame = Matrix4x4::LookAt(center, center + forward, Vector3::up);
    // The height of the view at the sphere, margins included.
    const float l = radius / (1 - bottomMargin - topMargin);
    const float distance = std::max(l / tV, radius / (tV * aspect));
    const float heightOffset = (topMargin - bottomMargin) * l;
    positionGoal_ = frame.MultiplyPoint3x4({0, heightOffset, -distance});
    targetGoal_ = frame.MultiplyPoint3x4({0, heightOffset, 0});
}

}  // namespace Vortil
