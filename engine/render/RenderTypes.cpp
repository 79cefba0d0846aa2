#include "engine/render/RenderTypes.h"

namespace Engine {

void RegisterRenderTypes() {
    // Filled in when the resource registry lands.
}

}  // namespace Engine
