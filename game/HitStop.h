// A kill's hit-stop and screen shake. HitStop holds the game's time scale near 0 for a
// few real frames (through the engine's time scale, the frame loop keeps running), then
// gives back the scale it found, unless something else changed it meanwhile. CameraShake
// jolts the main camera by a small, fading offset for a moment and puts it back exactly.
// Both count real (unscaled) seconds; shakes use a fixed pattern, not the seeded random
// source, so they never change what a seed plays.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Game {

class HitStop : public Engine::Component {
public:
    static constexpr float Scale = 0.05f;

    // Stops (or keeps stopping) the game for `seconds` of real time from now. Adds the
    // component to `host` on first use.
    static void Begin(Engine::Component& host, float seconds);

    bool Active() const { return active; }

    void Update() override;
    void OnDestroy() override;

private:
    void End();

    bool active = false;
    float until = 0;        // unscaled time at which the stop ends
    float resumeScale = 1;  // the scale found when the stop began
};

class CameraShake : public Engine::Component {
public:
    // Shakes the main camera by up to `amplitude` world units, fading over `seconds`.
    static void Begin(float amplitude, float seconds);

    void LateUpdate() override;
    void OnDestroy() override;

private:
    float amplitude = 0;
    float duration = 0;
    float elapsed = 0;
    Engine::Vector3 applied;  // the offset the camera carries now
};

}  // namespace Game
