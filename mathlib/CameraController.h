// An interpolating camera rig. The owner sets goals — where the camera should stand,
// what it should look at, which way is up, which vertical field of view it should have
// — and calls ManualUpdate every frame; the controller moves a placement (the camera's
// own transform or a rig object carrying the camera) toward the goals at Stiffness per
// second, turning the view direction along the shortest arc instead of sliding the
// look-at point in a straight line. World units and degrees; a plain class, not a
// component.
//
// Margins of the fitting operations are fractions of the view's width or height,
// measured inward from the named edge: 0 is the edge, 0.5 the centre line. They must
// leave room (left + right and top + bottom below 1).
#pragma once

#include <span>

#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Vortil {

class CameraController {
public:
    // Starts at the camera's placement: the goals and the current state take its
    // position, the point one unit ahead of it, its up direction and its field of view.
    CameraController(Engine::Camera& camera, Engine::Transform& controlTransform,
                     bool processFov = true);

    // The field of view the rig gives the camera stays within these bounds, whatever the
    // goal or an overshooting step asks for.
    static constexpr float kMinFieldOfView = 0.01f;
    static constexpr float kMaxFieldOfView = 179.99f;

    // The goals and the stiffness refuse values that are not finite
    // (std::invalid_argument), leaving the old value.
    Engine::Vector3 PositionGoal() const { return positionGoal_; }
    void SetPositionGoal(Engine::Vector3 v);
    Engine::Vector3 TargetGoal() const { return targetGoal_; }
    void SetTargetGoal(Engine::Vector3 v);
    float FieldOfViewGoal() const { return fieldOfViewGoal_; }
    void SetFieldOfViewGoal(float degrees);
    // The rate of approach per second: each step covers Stiffness × deltaTime of the way.
    float Stiffness() const { return stiffness_; }
    void SetStiffness(float perSecond);
    Engine::Vector3 UpVectorGoal() const { return upVectorGoal_; }
    void SetUpVectorGoal(Engine::Vector3 v);

    // The current interpolated state.
    Engine::Vector3 Position() const { return position_; }
    Engine::Vector3 Target() const { return target_; }
    Engine::Vector3 UpVector() const { return upVector_; }

    // One interpolation step of deltaTime seconds; the owner calls it once per frame.
    // The step is applied whole or not at all: a time step that is not finite, or one so
    // large that the state would leave the float range, changes nothing. Throws
    // std::logic_error once the camera or the placement is destroyed.
    void ManualUpdate(float deltaTime);

    // Jumps to the goals at once, field of view included (within the bounds above).
    void Converge();

    // Sets the position and target goals so that, looking along `forward` from a point
    // moved (not turned) from the camera's present position, every point lies inside the
    // view within the margins. The field of view is not touched.
    void FitByMove(Engine::Vector3 forward, float topMargin, float bottomMargin, float leftMargin,
                   float rightMargin, std::span<const Engine::Vector3> points);

    // Sets the position and target goals so that the sphere fits the view between the top
    // and bottom margins, looking along `forward`.
    void FitByMoveSphere(Engine::Vector3 forward, Engine::Vector3 center, float radius,
                         float topMargin, float bottomMargin);

private:
    void UpdateInterpolation(float deltaTime);
    Engine::Camera& LiveCamera() const;
    Engine::Transform& LiveControlTransform() const;
    // tan of half the vertical field of view.
    float HalfViewSlope() const;

    Engine::Vector3 positionGoal_;
    Engine::Vector3 targetGoal_;
    float fieldOfViewGoal_ = 0.0f;
    float stiffness_ = 1.0f;
    Engine::Vector3 upVectorGoal_;
    Engine::Ref<Engine::Transform> controlTransform_;
    Engine::Ref<Engine::Camera> camera_;
    Engine::Vector3 position_;
    Engine::Vector3 target_;
    Engine::Vector3 upVector_;
    bool processFov_ = true;
};

}  // namespace Vortil
