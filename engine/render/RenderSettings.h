// Scene-wide lighting settings: the ambient colour and fog (off unless turned on;
// linear between fogStart and fogEnd, world units). Main thread only; Reset() restores
// the defaults.
#pragma once

#include "engine/math/Color.h"

namespace Engine {

class RenderSettings {
public:
    static Color ambientLight();
    static void SetAmbientLight(const Color& c);
    static bool fog();
    static void SetFog(bool on);
    static Color fogColor();
    static void SetFogColor(const Color& c);
    static float fogStartDistance();
    static float fogEndDistance();
    static void SetFogDistances(float start, float end);

    static void Reset();
};

}  // namespace Engine
