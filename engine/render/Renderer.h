// The base of everything drawn: materials, an override block, shadow flags and the
// world-space box around what it draws. `sharedMaterials` are the assets as given (one
// per sub-mesh); `material()` replaces slot 0 with a private copy on first use (named
// "<name> (Instance)") so that editing it changes only this renderer. The override block
// holds per-renderer values drawn over the materials; see MaterialPropertyBlock.
//
// Enabled renderers on active objects are listed by the world's RenderRegistry.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Component.h"

namespace Engine {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Component {
public:
    ~Renderer() override;

    // Slot 0 (null when there is none).
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // Slot 0 as this renderer's own copy, made on first use (null when there is none).
    std::shared_ptr<Material> material();
    // Takes `material` as this renderer's own slot 0.
    void SetMaterial(std::shared_ptr<Material> material);
    using MaterialList = PooledVector<std::shared_ptr<Material>>;
    const MaterialList& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(MaterialList materials);

    // Copies this renderer's override values into `block` (emptied first).
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    // Copies `block`'s values into this renderer; an empty block removes the overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    bool HasPropertyBlock() const { return !block_.isEmpty(); }
    // The override values, for the renderer.
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

    ShadowCastingMode shadowCastingMode() const { return shadowCasting_; }
    void SetShadowCastingMode(ShadowCastingMode mode) { shadowCasting_ = mode; }
    bool receiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool receive) { receiveShadows_ = receive; }

    // The world-space box around what this renderer draws.
    virtual Bounds bounds() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    MaterialList materials_;
    bool ownsMaterial0_ = false;
    MaterialPropertyBlock block_;
    ShadowCastingMode shadowCasting_ = ShadowCastingMode::On;
    bool receiveShadows_ = true;
    bool registered_ = false;
};

// The world box of a local box under `localToWorld` (the box around its eight corners).
Bounds TransformBounds(const Bounds& local, const Matrix4x4& localToWorld);

}  // namespace Engine
