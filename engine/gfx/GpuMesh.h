// Geometry on the GPU. Every draw of the renderer uses one vertex layout (GpuVertex):
// position, normal, texture coordinates and an 8-bit colour. MeshCache keeps the copy
// of each Mesh the scene draws, made again when the mesh's version changes and dropped
// once the mesh is gone; DynamicGeometry holds vertices made anew each frame (lines,
// trails, particles, UI). Placements (model matrices) come per instance from an
// InstanceBuffer, so that meshes of the same shape are drawn together in one call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/gfx/Gl.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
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
    // Copies of meshes with the same positions, normals, colours and triangles share a
    // shape; those with the same texture coordinates too share a content. Either may
    // be drawn in place of the other (untextured, only the shape shows).
    std::uint32_t shape = 0;
    std::uint32_t content = 0;
    Vector3 low, high;  // the box around its vertices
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
    struct Known {
        std::weak_ptr<const Mesh> mesh;
        std::uint64_t version;
        std::uint32_t id;
    };
    // The id of the first living, unchanged mesh in `known` under `hash` that `same`
    // finds equal to `mesh`, or a new one with `mesh` as its example.
    template <typename Same>
    std::uint32_t IdOf(std::multimap<std::uint64_t, Known>& known, std::uint64_t hash,
                       const std::shared_ptr<Mesh>& mesh, Same same);

    std::map<const Mesh*, GpuMesh> meshes_;
    std::multimap<std::uint64_t, Known> shapes_, contents_;
    std::uint32_t nextId_ = 1;
};

// Per-instance placements for the mesh draws of a frame: gathered, uploaded once, then
// drawn in runs (Draw binds a run's slice to the mesh's vertex array).
class InstanceBuffer {
public:
    struct Instance {
        float model[16];  // column-major
        float normal[9];  // the inverse transpose's upper 3 × 3, column-major
    };

    void Clear() { instances_.clear(); }
    // Adds a placement; returns its index.
    int Add(const Matrix4x4& model);
    int size() const { return static_cast<int>(instances_.size()); }
    void Upload();
    // Draws index range `range` of `mesh` once for each of the `count` placements from
    // `first` (after Upload).
    void Draw(const GpuMesh& mesh, const GpuMesh::Range& range, int first, int count) const;

    // The placement used where no instance data is bound (ribbons, particles, UI): the
    // identity, as their vertices are in world or canvas space already.
    static void SetIdentityPlacement();

private:
    std::vector<Instance> instances_;
    Gl::Buffer buffer_;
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
