// The path drawing: turns one finger stroke that begins on the hero into a list of world
// points on the ground, shown by a line renderer as they come. Walls cut the stroke, and
// the stroke ends when the finger lifts or the drawn length reaches the hero's stamina.
// Lengths in world units; the pointer is the engine's primary pointer, sampled once per
// frame while a stroke is open.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/async/Task.h"
#include "engine/events/ReactiveProperty.h"
#include "engine/events/Subject.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/GameParameter.h"

class Line : public Engine::Component {
public:
    using Points = std::vector<Engine::Vector3>;

    // Physics layers the rays look at, as masks.
    static constexpr int StartTapMask = 1 << 12;  // the hero's start-tap target
    static constexpr int GroundMask = 1 << 8;     // where strokes are drawn
    static constexpr int WallMask = 1 << 11;
    static constexpr float RayLength = 100;  // camera rays

    // --- settings (level template) ---
    Engine::Ref<Engine::LineRenderer> lineLenderer;
    // The current stroke's points in drawing order; kept until the next stroke starts.
    Points rendererPositions;
    // Added to every ground hit before it is stored.
    Engine::Vector3 shiftPos;
    // Points are taken while the count is at most this (so up to this + 1 are stored).
    float maxLinePosCount = 50;
    std::shared_ptr<const GameParameter> gameParameter;
    // A new point must lie at least this far from the previous one.
    float moveThreshold = 0.25f;

    // --- run-time state ---
    // Where a stroke begins: the first point is measured from here (the hero, set by the
    // level). Unset, from the world origin.
    Engine::Ref<Engine::Transform> strokeOrigin;

    // The current stroke's length.
    Engine::ReactiveProperty<float> Distance{0.0f};

    // Ends in the frame in which a press lands on the hero's start-tap target.
    Engine::Task<> DrawStartAsync();
    // Samples the stroke once per frame from the frame it began; ends when it ends and
    // yields rendererPositions itself (cleared by the next stroke: copy to keep).
    Engine::Task<std::reference_wrapper<Points>> DrawEndAsync();

    // The longest stroke: MaxStamina of the game parameters.
    float MaxDistance() const;
    // Fired when a stroke begins (after the reset) and when it ends (before DrawEndAsync yields).
    Engine::Subject<>& StartDrawStream() { return startDrawSubject; }
    Engine::Subject<>& EndDrawStream() { return endDrawSubject; }

    // One check for a stroke's start in this frame; resets the stroke when it starts.
    bool CheckInputStart();
    // One sampling step of an open stroke; tells whether the stroke ended in this frame.
    // `isBlocked` belongs to the stroke: set once the finger passed over a wall.
    bool DrawLine(bool& isBlocked);

protected:
    void Awake() override;

private:
    // Takes the ground point under the pointer if it is new, far enough and not walled off.
    void Sample(const Engine::Ray& ray, bool& isBlocked);
    bool Contains(const Engine::Vector3& p) const;

    Engine::Subject<> startDrawSubject;
    Engine::Subject<> endDrawSubject;
};
