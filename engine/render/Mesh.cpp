/*
 * Checks and stores mesh data, computes bounds and normals, and builds the primitive shapes.
 * Setters validate before they assign and then raise the version, so vertices have to be in place
 * before the lists and indices that refer to them. Primitives are assembled in a local builder by
 * the shape functions, which append vertices and let the builder pick each triangle's winding from
 * a wanted normal. The finished lists then pass through the same public setters as any other mesh,
 * which also computes the bounds.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "engine/core/Exception.h"
#include "engine/math/Mathf.h"

namespace Engine {

Mesh::Mesh(std::string name) : name_(std::move(name)) {}

void Mesh::CheckPerVertex(std::size_t size, const char* what) const {
    // An empty list passes, which is how a caller removes one. Setters call this before storing,
    // so a throw leaves the old list in place.
    if (size != 0 && size != vertices_.size())
        throw Exception(fmt::format("mesh '{}': {} {} for {} vertices", name_, size, what, vertices_.size()));
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    // Starts at -1 so that a mesh without indices accepts any vertex list, even an empty one. With
    // a highest index of 5, five vertices throw and six pass.
    int highest = -1;
    for (const auto& list : subMeshes_)
        for (int i : list) highest = std::max(highest, i);
    if (highest >= static_cast<int>(vertices.size()))
        throw Exception(fmt::format("mesh '{}': {} vertices do not cover index {}", name_, vertices.size(), highest));
    // Compares with the incoming list, so it has to run before that list is moved into the member.
    // The bounds are not touched here; RecalculateBounds or SetTriangles brings them up to date.
    const auto fits = [&](std::size_t n) { return n == 0 || n == vertices.size(); };
    // Per-vertex lists that no longer match are dropped, as a new vertex layout needs new ones.
    if (!fits(normals_.size())) normals_.clear();
    if (!fits(uv_.size())) uv_.clear();
    if (!fits(colors_.size())) colors_.clear();
    vertices_ = std::move(vertices);
    Changed();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    CheckPerVertex(normals.size(), "normals");
    normals_ = std::move(normals);
    Changed();
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    CheckPerVertex(uv.size(), "texture coordinates");
    uv_ = std::move(uv);
    Changed();
}

void Mesh::SetColors(std::vector<Color> colors) {
    CheckPerVertex(colors.size(), "colours");
    colors_ = std::move(colors);
    Changed();
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 0) throw Exception(fmt::format("mesh '{}': sub-mesh count {} is negative", name_, count));
    subMeshes_.resize(static_cast<std::size_t>(count));
    Changed();
}

void Mesh::SetTriangles(std::vector<int> indices, int submesh, bool calculateBounds) {
    if (submesh < 0) throw Exception(fmt::format("mesh '{}': sub-mesh {} is negative", name_, submesh));
    if (indices.size() % 3 != 0)
        throw Exception(fmt::format("mesh '{}': {} indices do not make whole triangles", name_, indices.size()));
    // Every index is checked before anything is stored, because RecalculateNormals later uses the
    // indices to reach into the vertices without checking them.
    const int count = vertexCount();
    for (int i : indices)
        if (i < 0 || i >= count)
            throw Exception(fmt::format("mesh '{}': index {} outside the {} vertices", name_, i, count));
    // Setting sub-mesh 2 on a mesh with none creates three, with 0 and 1 left empty.
    if (static_cast<std::size_t>(submesh) >= subMeshes_.size()) subMeshes_.resize(static_cast<std::size_t>(submesh) + 1);
    subMeshes_[static_cast<std::size_t>(submesh)] = std::move(indices);
    // This raises the version as well, so one call may move it by two; only a difference in
    // version carries meaning, not its size.
    if (calculateBounds) RecalculateBounds();
    Changed();
}

const std::vector<int>& Mesh::GetIndices(int submesh) const {
    static const std::vector<int> none;
    // Sub-mesh 0 is accepted even when the mesh has no sub-meshes and then reads as the shared
    // empty list; other indices must exist.
    if (submesh < 0 || (submesh > 0 && static_cast<std::size_t>(submesh) >= subMeshes_.size()))
        throw Exception(fmt::format("mesh '{}': no sub-mesh {}", name_, submesh));
    return subMeshes_.empty() ? none : subMeshes_[static_cast<std::size_t>(submesh)];
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& list : subMeshes_) all.insert(all.end(), list.begin(), list.end());
    return all;
}

int Mesh::indexCount() const {
    std::size_t n = 0;
    for (const auto& list : subMeshes_) n += list.size();
    return static_cast<int>(n);
}

void Mesh::SetBounds(const Bounds& bounds) {
    bounds_ = bounds;
    Changed();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
    } else {
        // Starting from a real vertex rather than zero keeps the origin out of the box when the
        // mesh lies away from it.
        Vector3 lo = vertices_[0], hi = vertices_[0];
        for (const Vector3& v : vertices_) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        bounds_.SetMinMax(lo, hi);
    }
    Changed();
}

void Mesh::RecalculateNormals() {
    // Sums run over all sub-meshes, so a vertex used by two of them is smoothed across both, while
    // separate vertices at the same position keep separate normals.
    std::vector<Vector3> normals(vertices_.size(), Vector3::zero);
    for (const auto& list : subMeshes_)
        for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
            const int a = list[t], b = list[t + 1], c = list[t + 2];
            // The cross product's length is twice the area: larger faces weigh more.
            const Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    // A zero sum has no direction to normalise, so unused vertices and those whose faces cancel
    // out keep a zero normal.
    for (Vector3& n : normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::zero;
    normals_ = std::move(normals);
    Changed();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    subMeshes_.clear();
    bounds_ = Bounds();
    Changed();
}

namespace {

// Collects vertices and indices for one primitive; the three vertex lists grow together in Add and
// so stay the same length.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> i;

    int Add(Vector3 p, Vector3 normal, Vector2 t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<int>(v.size()) - 1;
    }
    // A triangle facing along `normal`: the winding is chosen to match it.
    void Triangle(int a, int b, int c, Vector3 normal) {
        // The cross product gives the way a-b-c faces; if it points against the wanted normal,
        // swapping b and c turns the triangle round. Callers therefore need not care about their
        // corner order.
        const Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        if (Vector3::Dot(face, normal) >= 0) {
            i.insert(i.end(), {a, b, c});
        } else {
            i.insert(i.end(), {a, c, b});
        }
    }
    // A quad a-b-c-d (in order round its edge), split along a-c.
    void Quad(int a, int b, int c, int d, Vector3 normal) {
        Triangle(a, b, c, normal);
        Triangle(a, c, d, normal);
    }
    // Vertices go in first because the other setters check against their count. The lists are
    // moved out, so a builder can be finished only once.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(std::move(v));
        mesh->SetNormals(std::move(n));
        mesh->SetUVs(std::move(uv));
        mesh->SetTriangles(std::move(i), 0, true);
        return mesh;
    }
};

// A latitude-longitude ball of `radius`; rows above the equator are lifted by `lift`,
// rows below lowered by it (a capsule), with the equator row doubled when lift > 0.
void Ball(Builder& b, float radius, float lift, int segments, int rows) {
    // Height and ring radius of one row, the same two for its unit normal, and the vertical shift,
    // which moves the position but not the normal.
    struct Row {
        float y, ring, ny, nring, offset;
    };
    std::vector<Row> rowList;
    for (int r = 0; r <= rows; ++r) {
        const float lat = Mathf::PI * (0.5f - static_cast<float>(r) / rows);  // +90° … −90°
        const float s = std::sin(lat), c = std::cos(lat);
        // Integer comparison finds the equator exactly, which the computed sine might miss. It
        // exists only for an even row count: with 16 rows it is r = 8.
        const bool upper = 2 * r < rows, equator = 2 * r == rows;
        if (equator && lift > 0) {
            // The two copies share a normal and differ only in height, so the band between them
            // becomes the capsule's straight wall. With radius and lift 0.5 it runs from y = 0.5
            // to -0.5, and 16 rows give 18 entries.
            rowList.push_back({radius * s, radius * c, s, c, lift});
            rowList.push_back({radius * s, radius * c, s, c, -lift});
        } else {
            rowList.push_back({radius * s, radius * c, s, c, upper ? lift : (equator ? 0.0f : -lift)});
        }
    }
    const int first = static_cast<int>(b.v.size());
    // The first column is repeated at the end so that u can reach 1 there instead of jumping back
    // to 0 across the seam.
    const int perRow = segments + 1;
    // Total height, used to map y to v: for the capsule it is 2, so y = -1 gives 0 and y = 1 gives
    // 1.
    const float height = 2 * (radius + lift);
    for (std::size_t r = 0; r < rowList.size(); ++r) {
        const Row& row = rowList[r];
        for (int k = 0; k <= segments; ++k) {
            const float lon = 2 * Mathf::PI * static_cast<float>(k) / segments;
            const Vector3 dir{std::cos(lon), 0, std::sin(lon)};
            const Vector3 p{dir.x * row.ring, row.y + row.offset, dir.z * row.ring};
            const Vector3 normal{dir.x * row.nring, row.ny, dir.z * row.nring};
            b.Add(p, normal.normalized(), {static_cast<float>(k) / segments, (p.y + height / 2) / height});
        }
    }
    for (std::size_t r = 0; r + 1 < rowList.size(); ++r)
        for (int k = 0; k < segments; ++k) {
            // a lies in this row and c straight below it in the next; with 24 segments a row has
            // 25 vertices, so c = a + 25.
            const int a = first + static_cast<int>(r) * perRow + k, c = a + perRow;
            const int quad[4] = {a, a + 1, c + 1, c};
            // The vertex normals point outwards: their sum tells the winding.
            const Vector3 out = b.n[a] + b.n[a + 1] + b.n[c] + b.n[c + 1];
            const bool topPole = r == 0, bottomPole = r + 2 == rowList.size();
            // At a pole one side of the quad shrinks to a point: keep only the real triangle.
            if (topPole)
                b.Triangle(quad[0], quad[3], quad[2], out);
            else if (bottomPole)
                b.Triangle(quad[0], quad[1], quad[2], out);
            else
                b.Quad(quad[0], quad[1], quad[2], quad[3], out);
        }
}

void Cylinder(Builder& b, int segments) {
    const float radius = 0.5f, half = 1.0f;
    const int side = static_cast<int>(b.v.size());
    for (int k = 0; k <= segments; ++k) {
        const float lon = 2 * Mathf::PI * static_cast<float>(k) / segments;
        const Vector3 dir{std::cos(lon), 0, std::sin(lon)};
        const float u = static_cast<float>(k) / segments;
        b.Add(dir * radius + Vector3(0, half, 0), dir, {u, 1});
        b.Add(dir * radius - Vector3(0, half, 0), dir, {u, 0});
    }
    for (int k = 0; k < segments; ++k) {
        // Each column added a top and then a bottom vertex, so top + 1 is below top, and top + 2
        // and top + 3 are the next column's pair.
        const int top = side + 2 * k;
        const Vector3 out = (b.n[top] + b.n[top + 2]);
        b.Quad(top, top + 2, top + 3, top + 1, out);
    }
    // The caps get their own vertices, since their normals point along y while the wall's point
    // outwards; sharing them would round off the rim.
    for (float y : {half, -half}) {
        const Vector3 normal{0, y > 0 ? 1.0f : -1.0f, 0};
        const int centre = b.Add({0, y, 0}, normal, {0.5f, 0.5f});
        for (int k = 0; k <= segments; ++k) {
            const float lon = 2 * Mathf::PI * static_cast<float>(k) / segments;
            const float c = std::cos(lon), s = std::sin(lon);
            b.Add({c * radius, y, s * radius}, normal, {0.5f + c * 0.5f, 0.5f + s * 0.5f});
        }
        // The rim follows the centre directly and has segments + 1 vertices, so the last
        // triangle's centre + 2 + k is still in range.
        for (int k = 0; k < segments; ++k) b.Triangle(centre, centre + 1 + k, centre + 2 + k, normal);
    }
}

void Cube(Builder& b) {
    const Vector3 axes[6] = {Vector3::right, Vector3::left, Vector3::up, Vector3::down, Vector3::forward, Vector3::back};
    for (const Vector3& n : axes) {
        // Two axes across the face.
        const Vector3 u = std::abs(n.y) > 0.5f ? Vector3::right : Vector3::up;
        const Vector3 w = Vector3::Cross(n, u);
        const Vector3 c = n * 0.5f;
        const int a = b.Add(c - u * 0.5f - w * 0.5f, n, {0, 0});
        b.Add(c + u * 0.5f - w * 0.5f, n, {1, 0});
        b.Add(c + u * 0.5f + w * 0.5f, n, {1, 1});
        b.Add(c - u * 0.5f + w * 0.5f, n, {0, 1});
        b.Quad(a, a + 1, a + 2, a + 3, n);
    }
}

void Grid(Builder& b, int cells, float size) {
    const int first = static_cast<int>(b.v.size());
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            const float u = static_cast<float>(x) / cells, w = static_cast<float>(z) / cells;
            b.Add({(u - 0.5f) * size, 0, (w - 0.5f) * size}, Vector3::up, {u, w});
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // A row holds cells + 1 vertices, so the vertex one row on is a + cells + 1. With 10
            // cells, the quad at a = 0 uses 0, 1, 12 and 11.
            const int a = first + z * (cells + 1) + x;
            b.Quad(a, a + 1, a + cells + 2, a + cells + 1, Vector3::up);
        }
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    Builder b;
    switch (type) {
        case PrimitiveType::Sphere:
            // No lift makes a plain ball; the capsule below is the same ball with its halves moved
            // 0.5 apart from the middle.
            Ball(b, 0.5f, 0, 24, 16);
            return b.Finish("Sphere");
        case PrimitiveType::Capsule:
            Ball(b, 0.5f, 0.5f, 24, 16);
            return b.Finish("Capsule");
        case PrimitiveType::Cylinder:
            Cylinder(b, 24);
            return b.Finish("Cylinder");
        case PrimitiveType::Cube:
            Cube(b);
            return b.Finish("Cube");
        case PrimitiveType::Plane:
            Grid(b, 10, 10);
            return b.Finish("Plane");
        case PrimitiveType::Quad: {
            const Vector3 n = Vector3::back;
            const int a = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
            b.Add({0.5f, -0.5f, 0}, n, {1, 0});
            b.Add({0.5f, 0.5f, 0}, n, {1, 1});
            b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
            b.Quad(a, a + 1, a + 2, a + 3, n);
            return b.Finish("Quad");
        }
    }
    // Each named type returns above, so only a value cast from outside the enum gets here.
    throw Exception("unknown primitive type");
}

}  // namespace Engine
