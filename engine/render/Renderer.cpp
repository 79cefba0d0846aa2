/*
 * Keeps a renderer's material slots and override values, lists it in the world's RenderRegistry
 * while it is enabled, and computes world boxes for subclasses. The slots and ownsMaterial0_
 * belong together: the flag says whether slot 0 is already private, which is how material()
 * decides to copy. Code that puts a new material in slot 0 must set the flag again.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/RenderRegistry.h"
#include "engine/scene/World.h"

namespace Engine {

Renderer::~Renderer() = default;

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_[0] = std::move(material);
    ownsMaterial0_ = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty() || !materials_[0]) return nullptr;
    // Later calls return the same copy; without the flag each call would clone again and add
    // another " (Instance)" to the name.
    if (!ownsMaterial0_) {
        auto copy = std::make_shared<Material>(*materials_[0]);
        copy->SetName(materials_[0]->name() + " (Instance)");
        materials_[0] = std::move(copy);
        ownsMaterial0_ = true;
    }
    return materials_[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // Set after SetSharedMaterial, which clears the flag; a null material leaves it false.
    ownsMaterial0_ = sharedMaterial() != nullptr;
}

void Renderer::SetSharedMaterials(MaterialList materials) {
    materials_ = std::move(materials);
    ownsMaterial0_ = false;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const {
    block.CopyFrom(block_);
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_.CopyFrom(block);
}

void Renderer::OnEnable() {
    world().System<RenderRegistry>().Add(*this);
}

void Renderer::OnDisable() {
    world().System<RenderRegistry>().Remove(*this);
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 c = m.MultiplyPoint3x4(local.center);
    // The world half-size along each axis is the sum of the local extents' reach on it.
    const Vector3 e = local.extents;
    // Each extent is transformed as a direction, so translation plays no part. Extents (2, 1, 0)
    // turned 90 degrees about z give a half-size of (1, 2, 0).
    const Vector3 x = m.MultiplyVector({e.x, 0, 0}), y = m.MultiplyVector({0, e.y, 0}),
                  z = m.MultiplyVector({0, 0, e.z});
    const Vector3 half{std::abs(x.x) + std::abs(y.x) + std::abs(z.x),
                       std::abs(x.y) + std::abs(y.y) + std::abs(z.y),
                       std::abs(x.z) + std::abs(y.z) + std::abs(z.z)};
    return Bounds(c, half * 2.0f);
}

}  // namespace Engine
