/*
 * Adds the light to its world's RenderRegistry while enabled and removes it when disabled.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderRegistry.h"
#include "engine/scene/World.h"

namespace Engine {

void Light::OnEnable() { world().System<RenderRegistry>().Add(*this); }

void Light::OnDisable() { world().System<RenderRegistry>().Remove(*this); }

}  // namespace Engine
