/*
 * Stores the ambient colour and fog values as one part of the current engine context, with the
 * defaults given by the struct's initialisers. Getters and setters go straight to that state, and
 * Reset assigns a fresh struct over it.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/EngineContext.h"

namespace Engine {

namespace {

struct Settings {
    Color ambient{0.212f, 0.227f, 0.259f, 1};
    bool fog = false;
    Color fogColor = Color::gray;
    float fogStart = 0;
    float fogEnd = 300;
};

// Part of the engine context; main thread only.
Settings& State() {
    return EngineContext::Current().Part<Settings>();
}

}  // namespace

Color RenderSettings::ambientLight() { return State().ambient; }
void RenderSettings::SetAmbientLight(const Color& c) { State().ambient = c; }
bool RenderSettings::fog() { return State().fog; }
void RenderSettings::SetFog(bool on) { State().fog = on; }
Color RenderSettings::fogColor() { return State().fogColor; }
void RenderSettings::SetFogColor(const Color& c) { State().fogColor = c; }
float RenderSettings::fogStartDistance() { return State().fogStart; }
float RenderSettings::fogEndDistance() { return State().fogEnd; }

void RenderSettings::SetFogDistances(float start, float end) {
    // NaN would slip through both comparisons, hence the finiteness tests. Equal distances are
    // refused as well, since the linear fog needs a range wider than zero.
    if (!std::isfinite(start) || !std::isfinite(end) || start < 0 || end <= start)
        throw std::invalid_argument("fog distances need 0 <= start < end");
    State().fogStart = start;
    State().fogEnd = end;
}

void RenderSettings::Reset() { State() = Settings{}; }

}  // namespace Engine
