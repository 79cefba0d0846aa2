// Registration of the engine's own component types, data assets and loaders.
//
// RegisterEngineTypes() calls one function per engine folder that has types to register:
// a folder opts in by providing engine/<folder>/<Folder>Types.h declaring
//   namespace Engine { void Register<Folder>Types(); }
// (engine/physics/PhysicsTypes.h → RegisterPhysicsTypes(), engine/render/RenderTypes.h,
// engine/ui/UiTypes.h, engine/animation/AnimationTypes.h, engine/audio/AudioTypes.h), and
// RegisterEngineTypes picks it up as soon as the header exists. Safe to call more than
// once; call it at start-up, before loading templates.
#pragma once

namespace Engine {

void RegisterEngineTypes();

}  // namespace Engine
