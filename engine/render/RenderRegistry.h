// What the world has to draw: every enabled renderer and light on an active object, in
// the order they became so (the renderer walks these lists each frame instead of
// searching the scene). It also drives the per-frame work of trails and particle effects
// after Update (the frame loop's animation phase), so the renderer finds them current.
// Lists are valid until the next change to the scene; entries are never null.
#pragma once

#include <vector>

#include "engine/scene/WorldSystem.h"

namespace Engine {

class World;
class Renderer;
class Light;
class ParticleSystem;
class TrailRenderer;

class RenderRegistry : public WorldSystem {
public:
    static constexpr SystemPlace place = SystemPlace::Rendering;

    explicit RenderRegistry(World& world);

    const std::vector<Renderer*>& Renderers() const { return renderers_; }
    const std::vector<Light*>& Lights() const { return lights_; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return particles_; }

    void Animate(float deltaTime, float unscaledDeltaTime) override;

    // Engine internals: components add and remove themselves as they are enabled and disabled.
    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(Light& l);
    void Remove(Light& l);
    void Add(ParticleSystem& p);
    void Remove(ParticleSystem& p);

private:
    World& world_;
    std::vector<Renderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
};

}  // namespace Engine
