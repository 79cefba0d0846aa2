/*
 * Runs each registration in a fixed sequence and keeps no state of its own, so a repeat call is as
 * harmless as the functions it calls.
 */
#include "engine/EngineTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

void RegisterEngineTypes() {
    AudioClip::RegisterLoader();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterCameraType();
    RegisterUiTypes();
    RegisterAnimationTypes();
    RegisterAudioTypes();
}

}  // namespace Engine
