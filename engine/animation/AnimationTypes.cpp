#include "engine/animation/AnimationTypes.h"

namespace Engine {

void RegisterAnimationTypes() {
    // Filled in when the resource registry lands.
}

}  // namespace Engine
