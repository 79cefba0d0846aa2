/*
 * Both effects are components that Begin finds on an object or adds to it, so a repeated call
 * feeds the running effect instead of stacking another. Begin stores the timing, then the
 * per-frame callbacks advance the effect and undo it, and OnDestroy undoes what remains if the
 * object goes early.
 */
#include "game/HitStop.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

namespace Game {

void HitStop::Begin(Engine::Component& host, float seconds) {
    Engine::GameObject& go = host.gameObject();
    HitStop* stop = go.GetComponent<HitStop>();
    if (!stop) stop = &go.AddComponent<HitStop>();
    const float end = Engine::Time::unscaledTime() + seconds;
    // The scale is recorded only when no stop is active: a second kill during a stop would record
    // the slowed scale and later restore that.
    if (!stop->active) {
        stop->active = true;
        stop->resumeScale = Engine::Time::timeScale();
        stop->until = end;
    } else {
        stop->until = std::max(stop->until, end);
    }
    // The minimum keeps a game already slower than Scale from speeding up.
    Engine::Time::SetTimeScale(std::min(Scale, stop->resumeScale));
}

void HitStop::Update() {
    if (active && Engine::Time::unscaledTime() >= until) End();
}

void HitStop::OnDestroy() {
    if (active) End();
}

void HitStop::End() {
    active = false;
    // Someone else set the scale meanwhile (the run ended, a slow-down began): theirs wins.
    if (Engine::Time::timeScale() == std::min(Scale, resumeScale))
        Engine::Time::SetTimeScale(resumeScale);
}

void CameraShake::Begin(float amplitude, float seconds) {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera || seconds <= 0) return;
    Engine::GameObject& go = camera->gameObject();
    CameraShake* shake = go.GetComponent<CameraShake>();
    if (!shake) shake = &go.AddComponent<CameraShake>();
    // A shake under way keeps what is left of its strength.
    const float left = shake->elapsed < shake->duration
                           ? shake->amplitude * (1 - shake->elapsed / shake->duration)
                           : 0.0f;
    // A shake of 0.16 that is half over has 0.08 left, so a new one of 0.05 starts at 0.08.
    shake->amplitude = std::max(amplitude, left);
    shake->duration = seconds;
    shake->elapsed = 0;
}

void CameraShake::LateUpdate() {
    Engine::Transform& t = transform();
    // The last offset comes off first, so offsets never add up and the camera's own movement is
    // kept.
    t.SetPosition(t.position() - applied);
    applied = Engine::Vector3::zero;
    if (elapsed >= duration) return;
    elapsed += Engine::Time::unscaledDeltaTime();
    const float fade = std::max(0.0f, 1 - elapsed / duration);
    // Two incommensurate wobbles across the screen's plane.
    const float a = elapsed * 95.0f;
    applied = (t.right() * std::sin(a) + t.up() * std::cos(a * 1.3f)) * (amplitude * fade);
    t.SetPosition(t.position() + applied);
}

void CameraShake::OnDestroy() {
    transform().SetPosition(transform().position() - applied);
}

}  // namespace Game
