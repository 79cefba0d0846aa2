// Registers every type the game's scene and templates may name: the engine's, the sound
// and services frameworks', and the game's own. Safe to call more than once.
#pragma once

void RegisterAllGameTypes();
