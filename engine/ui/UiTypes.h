// Registers the settings of every UI component with the component registry, so object
// templates can build canvases, rectangles, graphics, controls and layouts.
#pragma once

namespace Engine {

void RegisterUiTypes();

}  // namespace Engine
