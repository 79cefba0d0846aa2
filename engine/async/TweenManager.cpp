#include "engine/async/TweenManager.h"

namespace Engine {

void TweenManager::Update(UpdateType, float, float) {}

}  // namespace Engine
