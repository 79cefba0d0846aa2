// Registers the animation types with the resource and template machinery: the
// AnimatorController loader (".json" under the resource root) and the Animator's
// template settings ("controller" as a resource path, "speed", "updateMode" as
// "Normal" / "AnimatePhysics" / "UnscaledTime"). Call once at start-up; repeating is harmless.
#pragma once

namespace Engine {

void RegisterAnimationTypes();

}  // namespace Engine
