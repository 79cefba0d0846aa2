#include "engine/resources/EngineTypes.h"

// Each engine folder with types of its own registers them in Register<Folder>Types(),
// declared in engine/<folder>/<Folder>Types.h; a folder is included once that header exists.
#if __has_include("engine/physics/PhysicsTypes.h")
#include "engine/physics/PhysicsTypes.h"
#define INKBLADE_HAS_PHYSICS_TYPES 1
#endif
#if __has_include("engine/render/RenderTypes.h")
#include "engine/render/RenderTypes.h"
#define INKBLADE_HAS_RENDER_TYPES 1
#endif
#if __has_include("engine/ui/UiTypes.h")
#include "engine/ui/UiTypes.h"
#define INKBLADE_HAS_UI_TYPES 1
#endif
#if __has_include("engine/animation/AnimationTypes.h")
#include "engine/animation/AnimationTypes.h"
#define INKBLADE_HAS_ANIMATION_TYPES 1
#endif
#if __has_include("engine/audio/AudioTypes.h")
#include "engine/audio/AudioTypes.h"
#define INKBLADE_HAS_AUDIO_TYPES 1
#endif


namespace Engine {

void RegisterEngineTypes() {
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
