/*
 * Builds a block with rounded corners in two stages. The first makes the untextured shape in local
 * space from the roundings, the x and z scale and the segment count, and keeps it for blocks with
 * the same values. The second copies that shape and computes texture coordinates from world
 * positions, so it runs for every block. Generate drives both stages and hands the result to the
 * mesh filter.
 */
#include "game/GroundMeshGenerator.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Transform.h"

using Engine::Mathf;
using Engine::Vector3;

namespace {

// Everything a block's untextured shape is made from, compared bit for bit (the sign of a
// zero shows in the shape's points).
struct ShapeKey {
    // Generate fills these in the order top right, top left, bottom left, bottom right. Any new
    // setting that changes the shape must be added to this key, or blocks that differ in it would
    // share one mesh.
    float roundings[4];
    float scaleX, scaleZ;
    int roundingDiv;
    bool operator==(const ShapeKey& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

// The shapes made so far: a level's blocks share a few (their corners' roundings and scale),
// and each block is made at least once per level. A handful at most; dropped when full.
std::vector<std::pair<ShapeKey, std::shared_ptr<const Engine::Mesh>>>& KnownShapes() {
    // One list shared by all generators and used without a lock, so Generate must not run on two
    // threads at once.
    static std::vector<std::pair<ShapeKey, std::shared_ptr<const Engine::Mesh>>> known;
    return known;
}

}  // namespace

void GroundMeshGenerator::Generate() {
    if (!meshFilter) throw Engine::Exception("GroundMeshGenerator: meshFilter is missing");
    const Vector3 scale = transform().localScale();
    ShapeKey key;
    // The comparison covers the raw bytes of the whole struct, so all of them are given a known
    // value before the fields are set.
    std::memset(&key, 0, sizeof key);
    key.roundings[0] = topRightRounding;
    key.roundings[1] = topLeftRounding;
    key.roundings[2] = bottomLeftRounding;
    key.roundings[3] = bottomRightRounding;
    // Position, rotation and the y scale are left out because the local shape does not depend on
    // them: its height is fixed at -0.5 to 0.5.
    key.scaleX = scale.x;
    key.scaleZ = scale.z;
    key.roundingDiv = roundingDiv;
    auto& known = KnownShapes();
    std::shared_ptr<const Engine::Mesh> shape;
    for (const auto& [k, mesh] : known)
        if (k == key) shape = mesh;
    if (!shape) {
        shape = GenerateTestMesh(transform());  // throws on bad settings: nothing is kept
        // Clearing is harmless to blocks already made, as their filters hold textured copies, and
        // `shape` keeps the new mesh alive.
        if (known.size() >= 64) known.clear();
        known.emplace_back(key, shape);
    }
    meshFilter->SetSharedMesh(GenerateUvOverridedMesh(*shape, transform().localToWorldMatrix()));
}

// Vertices come in two groups: first the sides, as a top and bottom pair for each of the n
// perimeter points, then n more for the top face. With roundingDiv 4, n is 20, giving 40 side and
// 20 top vertices.
std::shared_ptr<Engine::Mesh> GroundMeshGenerator::GenerateTestMesh(
    const Engine::Transform& t) const {
    // Zero segments would divide zero by zero for every arc angle.
    if (roundingDiv < 1)
        throw std::invalid_argument("GroundMeshGenerator: roundingDiv must be >= 1");
    const Vector3 scale = t.localScale();
    const float sx = scale.x;
    const float sz = scale.z;
    if (sx == 0 || sz == 0)
        throw std::invalid_argument("GroundMeshGenerator: local scale x and z must not be 0");

    auto mesh = std::make_shared<Engine::Mesh>("GroundTestMesh");
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;

    // The perimeter counter-clockwise seen from above, from +x towards +z.
    const float tr = topRightRounding, tl = topLeftRounding, bl = bottomLeftRounding,
                br = bottomRightRounding;
    // Roundings are world lengths, so dividing by the scale makes them local and keeps corners
    // circular on a stretched block. A rounding of 1 at scale 4 is 0.25: the centre sits at 0.25
    // and the arc reaches the edge at 0.5.
    FillSideCornerVertices(positions, normals, Vector3(0.5f - tr / sx, 0, 0.5f - tr / sz), 0,
                           tr / sx, tr / sz);
    FillSideCornerVertices(positions, normals, Vector3(tl / sx - 0.5f, 0, 0.5f - tl / sz),
                           Mathf::PI * 0.5f, tl / sx, tl / sz);
    FillSideCornerVertices(positions, normals, Vector3(bl / sx - 0.5f, 0, bl / sz - 0.5f),
                           Mathf::PI, bl / sx, bl / sz);
    FillSideCornerVertices(positions, normals, Vector3(0.5f - br / sx, 0, br / sz - 0.5f),
                           Mathf::PI * 1.5f, br / sx, br / sz);

    // Each of the four corners adds roundingDiv + 1 points, since both ends of its arc are
    // included.
    const int n = 4 * roundingDiv + 4;
    for (int k = 0; k < n; ++k) {
        // Even indices are the upper points. They are duplicated with an upward normal so that the
        // rim shades as a sharp edge.
        positions.push_back(positions[static_cast<std::size_t>(2 * k)]);
        normals.push_back(Vector3::up);
    }
    const std::size_t vertexCount = positions.size();

    std::vector<int> triangles;
    // The sides need 6n indices and the top 3(n - 2), together 36 * roundingDiv + 30: for 4
    // segments, 120 + 54 = 174.
    triangles.reserve(static_cast<std::size_t>(36 * roundingDiv + 30));
    // Two triangles join column k to column k + 1; the loop stops before the last column, which
    // has no successor.
    for (int k = 0; k + 1 < n; ++k)
        triangles.insert(triangles.end(),
                         {2 * k + 1, 2 * k, 2 * k + 3, 2 * k + 2, 2 * k + 3, 2 * k});
    // Closes the ring by joining the last column, which starts at index d, to column 0.
    const int d = 2 * (n - 1);
    triangles.insert(triangles.end(), {d + 1, d, 1, 0, 1, d});
    // The top is a fan of n - 2 triangles from its first vertex, 2n. A fan covers the face
    // properly only while the outline is convex, so the roundings have to fit within the sides.
    for (int m = 1; m + 1 < n; ++m)
        triangles.insert(triangles.end(), {2 * n, 2 * n + m + 1, 2 * n + m});

    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    // Placeholders, one per vertex; GenerateUvOverridedMesh computes the real coordinates.
    mesh->SetUVs(std::vector<Engine::Vector2>(vertexCount, Engine::Vector2(0, 0)));
    mesh->SetTriangles(std::move(triangles), 0, true);
    return mesh;
}

std::shared_ptr<Engine::Mesh> GroundMeshGenerator::GenerateUvOverridedMesh(
    const Engine::Mesh& srcMesh, const Engine::Matrix4x4& toWorld) const {
    // These three checks guard the divisors used below; a zero there would give infinite or
    // undefined coordinates.
    if (uEndX == uBeginX)
        throw std::invalid_argument("GroundMeshGenerator: uEndX must differ from uBeginX");
    if (vEndZ == vBeginZ)
        throw std::invalid_argument("GroundMeshGenerator: vEndZ must differ from vBeginZ");
    if (textureHeight == 0)
        throw std::invalid_argument("GroundMeshGenerator: textureHeight must not be 0");

    auto mesh = std::make_shared<Engine::Mesh>(srcMesh.name() + "_uvOverrided");
    const std::vector<Vector3>& positions = srcMesh.vertices();
    const std::vector<Vector3>& normals = srcMesh.normals();
    // The normals decide below which mapping a vertex gets, so there must be one for each.
    if (normals.size() != positions.size())
        throw std::invalid_argument(
            "GroundMeshGenerator: the source mesh needs a normal per vertex");

    // The side strip stops one pixel short of its top, so the sides never sample the top area.
    const float sideTopV =
        static_cast<float>(sideRegionHeight - 1) / static_cast<float>(textureHeight);
    // With a texture 256 high and a side region of 64, the sides end at 63/256 and the top area
    // starts at 64/256 = 0.25.
    const float topBaseV = static_cast<float>(sideRegionHeight) / static_cast<float>(textureHeight);

    std::vector<Engine::Vector2> uv;
    uv.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Vector3 w = toWorld.MultiplyPoint3x4(positions[i]);
        // Side normals have y 0 and top normals y 1, so 0.5 separates them.
        if (normals[i].y < 0.5f) {
            // Sides: u runs once round the world's vertical axis.
            const float u = Mathf::Atan2(w.z, w.x) / (Mathf::PI * 2.0f);
            // Atan2 returns -π to π, so u lies between -0.5 and 0.5; a point straight along +z
            // gets 0.25. The upper vertex of each pair takes sideTopV, the lower one 0.
            uv.emplace_back(u, positions[i].y > 0 ? sideTopV : 0.0f);
        } else {
            // Mapped by world position, so the texture runs on from one block to the next. With
            // uBeginX 0 and uEndX 10, x 2.5 gives 0.25.
            const float u = (w.x - uBeginX) / (uEndX - uBeginX);
            // Squeezes v into the part above the side region: halfway from vBeginZ to vEndZ with
            // topBaseV 0.25 gives 0.25 + 0.75 * 0.5 = 0.625.
            const float v = topBaseV + (1.0f - topBaseV) * (w.z - vBeginZ) / (vEndZ - vBeginZ);
            uv.emplace_back(u, v);
        }
    }

    // Copied, not moved, because the source shape stays in the cache for other blocks.
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(srcMesh.GetIndices(0), 0, true);
    return mesh;
}

// Appends one corner's quarter arc, with the upper point before the lower one at each step. The
// triangle indices and the top face rely on that order.
void GroundMeshGenerator::FillSideCornerVertices(std::vector<Vector3>& positions,
                                                 std::vector<Vector3>& normals,
                                                 Vector3 cornerCenter, float rotationOffset,
                                                 float roudingRadiusXInLocal,
                                                 float roudingRadiusZInLocal) const {
    if (roundingDiv < 1)
        throw std::invalid_argument("GroundMeshGenerator: roundingDiv must be >= 1");
    // Both ends are included: with 2 segments and an offset of π/2 the angles are 90, 135 and 180
    // degrees. With a zero rounding all points fall on the corner itself, but the count stays the
    // same, so the index arithmetic still holds.
    for (int i = 0; i <= roundingDiv; ++i) {
        // In single precision and in this order: neighbouring blocks must get the same points.
        const float angle =
            static_cast<float>(i) * Mathf::PI * 0.5f / static_cast<float>(roundingDiv) +
            rotationOffset;
        const float c = Mathf::Cos(angle);
        const float s = Mathf::Sin(angle);
        const float x = cornerCenter.x + c * roudingRadiusXInLocal;
        const float z = cornerCenter.z + s * roudingRadiusZInLocal;
        positions.emplace_back(x, 0.5f, z);
        positions.emplace_back(x, -0.5f, z);
        // Both points of a pair share one horizontal, outward normal, which gives the arc smooth
        // shading.
        normals.emplace_back(c, 0.0f, s);
        normals.emplace_back(c, 0.0f, s);
    }
}
