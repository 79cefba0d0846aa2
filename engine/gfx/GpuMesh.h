// Geometry on the GPU. Every draw of the renderer uses one vertex layout (GpuVertex):
// position, normal, texture coordinates and an 8-bit colour. MeshCache keeps the copy
// of each Mesh the scene draws, made again when the mesh's version changes and dropped
// once the mesh is gone; DynamicGeometry holds vertices made anew each frame (lines,
// trails, particles, UI).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/gfx/Gl.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Mesh;

struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];

    static GpuVertex Make(Vector3 p, Vector3 n, Vector2 uv, Color c);
};

// One mesh's buffers: its sub-meshes as ranges of one index buffer.
struct GpuMesh {
    struct Range {
        int first = 0;  // index offset
        int count = 0;
    };
    Gl::VertexArray vertexArray;
    Gl::Buffer vertices;
    Gl::Buffer indices;
    std::vector<Range> subMeshes;
    std::uint64_t version = 0;
    std::weak_ptr<const Mesh> source;
};

class MeshCache {
public:
    // The GPU copy of `mesh`, uploaded now if it is new or changed; null for a mesh
    // without vertices.
    const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
    // Drops the copies of meshes that no longer exist.
    void Sweep();
    int size() const { return static_cast<int>(meshes_.size()); }

private:
    std::map<const Mesh*, GpuMesh> meshes_;
};

// Vertices and triangle indices rebuilt every frame, drawn in ranges.
class DynamicGeometry {
public:
    std::vector<GpuVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Two triangles over the last four vertices added (in order around the quad).
    void AddQuadIndices();
    // Sends the lists to the GPU and binds the vertex array for drawing.
    void Upload();
    // Draws `count` indices from `first` (after Upload).
    static void Draw(int first, int count);

private:
    Gl::VertexArray vertexArray_;
    Gl::Buffer vertexBuffer_;
    Gl::Buffer indexBuffer_;
};

// Sets the vertex array's attribute pointers for GpuVertex (buffers bound).
void SetGpuVertexLayout();

}  // namespace Engine
