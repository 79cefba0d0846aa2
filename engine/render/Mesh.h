// A mesh: vertex data (positions in the mesh's local units, normals, texture coordinates,
// colours) and triangle lists, one per sub-mesh (each sub-mesh drawn with the material
// of the same index). The per-vertex lists are either empty or as long as the vertices.
// Built in code (ground blocks, blade ribbons) or made as a primitive. A version counter
// goes up with every change, so a renderer can tell when to upload again.
//
// Contract of the setters, each throwing Engine::Exception and leaving the mesh as it was:
// a normals / uv / colours list must be empty or match the vertex count; triangle indices
// come in threes and lie in [0, vertexCount); new vertices must still cover every index
// (a new vertex count drops the per-vertex lists that no longer match).
//
// Facing: a triangle (a, b, c) faces the way (b − a) × (c − a) points; normals made here
// (primitives, RecalculateNormals) follow that rule, and so must meshes built in code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Mesh {
public:
    explicit Mesh(std::string name = "");

    // A fresh mesh of the given primitive, centred on the origin, facing outwards, named
    // as the type ("Cube"), one sub-mesh, with normals and uv. Sizes: cube 1 × 1 × 1;
    // sphere diameter 1; capsule 1 across, 2 tall along y; cylinder 1 across, 2 tall;
    // plane 10 × 10 in xz facing +y; quad 1 × 1 in xy facing −z.
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector2>& uv() const { return uv_; }
    void SetUVs(std::vector<Vector2> uv);
    const std::vector<Color>& colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Grows with empty sub-meshes or drops the last ones.
    void SetSubMeshCount(int count);
    // Sets a sub-mesh's triangle list (adding sub-meshes up to `submesh` as needed);
    // recomputes the bounds when asked.
    void SetTriangles(std::vector<int> indices, int submesh = 0, bool calculateBounds = true);
    const std::vector<int>& GetIndices(int submesh = 0) const;
    const std::vector<int>& GetTriangles(int submesh = 0) const { return GetIndices(submesh); }
    // Every sub-mesh's indices, in sub-mesh order.
    std::vector<int> triangles() const;
    int indexCount() const;

    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds);
    // The box around the vertices (a zero box at the origin for none).
    void RecalculateBounds();
    // Area-weighted vertex normals from the triangles (vertices in no triangle get zero).
    void RecalculateNormals();

    // Removes every vertex list, index list and the bounds; the name stays.
    void Clear();

    std::uint64_t version() const { return version_; }

private:
    void CheckPerVertex(std::size_t size, const char* what) const;
    void Changed() { ++version_; }

    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<int>> subMeshes_;
    Bounds bounds_;
    std::uint64_t version_ = 0;
};

}  // namespace Engine
