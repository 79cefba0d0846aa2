/*
 * Keeps the world's lists of renderers, lights and particle effects, and advances trails and
 * effects once a frame. Adding an item already listed changes nothing, and the lists hold plain
 * pointers, so an item must be removed before it is destroyed.
 */
#include "engine/render/RenderRegistry.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace Engine {

namespace {
template <typename T>
void AddOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <typename T>
void RemoveFrom(std::vector<T*>& list, T& item) {
    // Erasing keeps the order of the remaining items, and an item that is not listed is ignored.
    std::erase(list, &item);
}
}  // namespace

RenderRegistry::RenderRegistry(World& world) : world_(world) {}

void RenderRegistry::Add(Renderer& r) { AddOnce(renderers_, r); }
void RenderRegistry::Remove(Renderer& r) { RemoveFrom(renderers_, r); }
void RenderRegistry::Add(Light& l) { AddOnce(lights_, l); }
void RenderRegistry::Remove(Light& l) { RemoveFrom(lights_, l); }
void RenderRegistry::Add(ParticleSystem& p) { AddOnce(particles_, p); }
void RenderRegistry::Remove(ParticleSystem& p) { RemoveFrom(particles_, p); }

void RenderRegistry::Animate(float deltaTime, float unscaledDeltaTime) {
    // Neither trails nor particle effects call out to other code here, so the lists stay put.
    const double now = world_.timeState().time;
    // The trails of one frame share a single time stamp; renderers of other kinds fail the cast
    // and are skipped.
    for (Renderer* r : renderers_)
        if (auto* trail = GameObject::As<TrailRenderer>(*r)) trail->Record(now);
    for (ParticleSystem* p : particles_) p->FrameStep(deltaTime, unscaledDeltaTime);
}

}  // namespace Engine
