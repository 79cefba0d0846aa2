// Registration of the engine's own component types, data assets and loaders.
//
// RegisterEngineTypes() registers the audio clip loader and calls one function per engine
// folder that has types to register: a folder opts in with engine/<folder>/<Folder>Types.h
// declaring `void Register<Folder>Types();` (in namespace Engine) and its <Folder>Types.cpp
// defining it — physics, render, ui, animation and audio — and is called as soon as both
// files exist. Safe to call more than once; call it at start-up, before loading templates.
#pragma once

namespace Engine {

void RegisterEngineTypes();

}  // namespace Engine
