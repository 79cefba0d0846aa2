// Registration of the engine's own component types, data assets and loaders.
//
// RegisterEngineTypes() registers the audio clip loader and calls one function per engine
// folder that has types to register: engine/<folder>/<Folder>Types.h declares
// `void Register<Folder>Types();` (in namespace Engine) and its <Folder>Types.cpp defines
// it — physics, render, ui, animation and audio. It lives at the engine's root because it
// ties those folders together; no folder below includes it. Safe to call more than once;
// call it at start-up, before loading templates.
#pragma once

namespace Engine {

void RegisterEngineTypes();

}  // namespace Engine
