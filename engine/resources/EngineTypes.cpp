/*
 * Registers the audio clip loader and then the types of each engine folder found at compile time.
 * Each __has_include test brings in a folder's header and defines a macro, and RegisterEngineTypes
 * tests the same macro around the call, so an absent folder drops out of both places.
 */
#include "engine/resources/EngineTypes.h"

#include "engine/audio/AudioClip.h"

// A folder joins once both its registration header and its source exist, so a header
// that lands ahead of its implementation does not break the link.
#if __has_include("engine/physics/PhysicsTypes.h") && \
                  __has_include("engine/physics/PhysicsTypes.cpp")
#include "engine/physics/PhysicsTypes.h"
// Decided when this source is compiled, so a folder added later joins only once it is compiled
// again.
#define INKBLADE_HAS_PHYSICS_TYPES 1
#endif
#if __has_include("engine/render/RenderTypes.h") && __has_include("engine/render/RenderTypes.cpp")
#include "engine/render/RenderTypes.h"
#define INKBLADE_HAS_RENDER_TYPES 1
#endif
#if __has_include("engine/ui/UiTypes.h") && __has_include("engine/ui/UiTypes.cpp")
#include "engine/ui/UiTypes.h"
#define INKBLADE_HAS_UI_TYPES 1
#endif
#if __has_include("engine/audio/AudioTypes.h") && __has_include("engine/audio/AudioTypes.cpp")
#include "engine/audio/AudioTypes.h"
#define INKBLADE_HAS_AUDIO_TYPES 1
#endif
#if __has_include("engine/animation/AnimationTypes.h") && \
                  __has_include("engine/animation/AnimationTypes.cpp")
#include "engine/animation/AnimationTypes.h"
#define INKBLADE_HAS_ANIMATION_TYPES 1
#endif

namespace Engine {

void RegisterEngineTypes() {
    // Needs no macro, as AudioClip.h is included unconditionally.
    AudioClip::RegisterLoader();
#ifdef INKBLADE_HAS_PHYSICS_TYPES
    RegisterPhysicsTypes();
#endif
#ifdef INKBLADE_HAS_RENDER_TYPES
    RegisterRenderTypes();
#endif
#ifdef INKBLADE_HAS_UI_TYPES
    RegisterUiTypes();
#endif
#ifdef INKBLADE_HAS_ANIMATION_TYPES
    RegisterAnimationTypes();
#endif
#ifdef INKBLADE_HAS_AUDIO_TYPES
    RegisterAudioTypes();
#endif
}

}  // namespace Engine
