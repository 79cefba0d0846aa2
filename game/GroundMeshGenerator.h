// The mesh of one ground block: a slab spanning −0.5 … 0.5 on every local axis with
// rounded vertical edges, side walls and a flat top (no bottom), textured from one
// shared ground texture — a strip at its bottom for the sides, the rest for the top,
// mapped from world positions so that neighbouring blocks continue one texture.
// "Top" means +z and "right" +x in the ground plane; radii in world units (divided by the
// block's local scale, so the corners are circular in the world).
//
// With n = 4 × roundingDiv + 4 perimeter points the mesh has 3n vertices — side top 2k,
// side bottom 2k + 1, top face 2n + k for perimeter point k, counter-clockwise seen from
// above starting at the top-right corner — and 36 × roundingDiv + 30 indices.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class GroundMeshGenerator : public Engine::Component {
public:
    Engine::Ref<Engine::MeshFilter> meshFilter;
    float topLeftRounding = 1;      // corner radius at −x, +z
    float topRightRounding = 1;     // +x, +z
    float bottomLeftRounding = 1;   // −x, −z
    float bottomRightRounding = 1;  // +x, −z
    int roundingDiv = 8;            // segments per corner arc, >= 1
    float uBeginX = -8;             // world x at u = 0 on the top
    float uEndX = 8;                // world x at u = 1
    float vBeginZ = -20;            // world z at the bottom of the top area
    float vEndZ = 20;               // world z at v = 1
    int textureHeight = 512;        // pixels
    int sideRegionHeight = 64;      // pixels of the side strip at the texture's bottom

    // Builds the shape from the current settings and this object's local scale, textures
    // it for the object's current world placement and gives it to meshFilter. Bad
    // settings throw std::invalid_argument; a missing meshFilter Engine::Exception.
    void Generate();
    // The untextured shape ("GroundTestMesh"); `transform` gives the local scale.
    std::shared_ptr<Engine::Mesh> GenerateTestMesh(const Engine::Transform& transform) const;
    // A copy of `srcMesh` named "<name>_uvOverrided" with texture coordinates for the
    // placement `toWorld` (a local-to-world matrix).
    std::shared_ptr<Engine::Mesh> GenerateUvOverridedMesh(const Engine::Mesh& srcMesh,
                                                          const Engine::Matrix4x4& toWorld) const;
    // Appends the roundingDiv + 1 points of one quarter arc from `rotationOffset`
    // (radians): for each a top and a bottom position and twice the outward normal.
    // The y of `cornerCenter` is not used.
    void FillSideCornerVertices(std::vector<Engine::Vector3>& positions,
                                std::vector<Engine::Vector3>& normals, Engine::Vector3 cornerCenter,
                                float rotationOffset, float roudingRadiusXInLocal,
                                float roudingRadiusZInLocal) const;

protected:
    void Start() override { Generate(); }
};
