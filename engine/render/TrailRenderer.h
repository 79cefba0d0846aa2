// A trail behind a moving object (the hero's blade streak): once per frame, after
// Update (the world's RenderRegistry drives it), it drops the points older than `time`
// seconds and, while emitting, records the object's world position when it has moved at
// least minVertexDistance from the newest point. Ages run on scaled game time and keep
// running while the trail is disabled, so a trail switched back on has no stale streak.
// Point 0 is the oldest. Widths in world units; the start values belong to the newest end.
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace Engine {

class TrailRenderer : public Renderer {
public:
    struct Point {
        Vector3 position;
        double birthTime = 0;  // game seconds
    };

    // Seconds a point lives; < 0 is taken as 0.
    float time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds < 0 ? 0 : seconds; }
    bool emitting() const { return emitting_; }
    void SetEmitting(bool emitting) { emitting_ = emitting; }
    float minVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float d) { minVertexDistance_ = d < 0 ? 0 : d; }

    float startWidth() const { return startWidth_; }
    void SetStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void SetEndWidth(float w) { endWidth_ = w; }
    float widthMultiplier() const { return widthMultiplier_; }
    void SetWidthMultiplier(float m) { widthMultiplier_ = m; }
    Color startColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    Color endColor() const { return endColor_; }
    void SetEndColor(const Color& c) { endColor_ = c; }

    int positionCount() const { return static_cast<int>(points_.size()); }
    // Throws std::out_of_range outside [0, positionCount).
    Vector3 GetPosition(int index) const;
    const PooledVector<Point>& points() const { return points_; }
    // Age of point `index` in seconds at game time `now`.
    float AgeOf(int index, double now) const;
    // Forgets every point.
    void Clear() { points_.clear(); }

    // One frame of recording at game time `now`. Called by RenderRegistry.
    void Record(double now);

    Bounds bounds() const override;

private:
    PooledVector<Point> points_;
    float time_ = 5;
    bool emitting_ = true;
    float minVertexDistance_ = 0.1f;
    float startWidth_ = 1;
    float endWidth_ = 0;
    float widthMultiplier_ = 1;
    Color startColor_ = Color::white;
    Color endColor_ = Color(1, 1, 1, 0);
};

}  // namespace Engine
