// Registers the animation types with the resource and template machinery: the
// AnimatorController loader (".json", the form in AnimatorController.h) and the
// Animator's settings — "controller" (an asset), "speed", "updateMode" ("Normal",
// "AnimatePhysics", "UnscaledTime"). Call once at start-up; repeating is harmless.
#pragma once

namespace Engine {

void RegisterAnimationTypes();

}  // namespace Engine
