// Registration of the settings of the game's screens, blade trail, level construction
// and view helpers, so scenes and level templates can configure them:
//   {"type": "GroundMeshGenerator", "meshFilter": {"ref": "."}, "roundingDiv": 8, …}
// Type names are the class names without namespaces; setting names are the field names.
#pragma once

// Safe to call more than once; call at start-up, before loading templates.
void RegisterScreensTypes();
