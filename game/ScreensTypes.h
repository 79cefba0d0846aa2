// Registration of the settings of the game's screens, blade trail, level construction
// and view helpers, so scenes and level templates can configure them:
//   {"type": "GroundMeshGenerator", "meshFilter": {"ref": "."}, "roundingDiv": 8, …}
// Type names are the class names without namespaces; setting names are the field names.
// Ranges refused when read (besides every number being finite): LevelEditor.width and
// height 0 … Arena::MaxCells; GroundMeshGenerator roundings 0 … 10 units, roundingDiv
// 1 … 64, textureHeight 1 … 16384 and sideRegionHeight 0 … 16384 pixels.
#pragma once

// Safe to call more than once; call at start-up, before loading templates.
void RegisterScreensTypes();
