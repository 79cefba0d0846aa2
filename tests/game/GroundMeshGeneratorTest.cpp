/*
 * Checks a generated ground block: a rounded outline with side walls and a top face, textured by
 * world position. The tests first pin the vertex layout, index counts, winding and corner arcs,
 * then the texture coordinates computed from a source mesh and a matrix. Later ones cover
 * generation on the first frame, refused settings, and blocks built in succession, whose meshes
 * must match ones made step by step from the same settings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/MeshFilter.h"
#include "game/GroundMeshGenerator.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

class GroundMeshGeneratorTest : public Testing::WorldFixture {
protected:
    // Wires the mesh filter by hand and generates nothing yet, so a test can still change settings
    // before it calls Generate or runs a frame.
    GroundMeshGenerator& Block(Vector3 scale = Vector3::one) {
        GameObject& go = Create("Ground");
        go.transform().SetLocalScale(scale);
        auto& generator = go.AddComponent<GroundMeshGenerator>();
        generator.meshFilter = &go.AddComponent<MeshFilter>();
        return generator;
    }
    // Four corner arcs of roundingDiv + 1 points each; 8 segments give 4 * 9 = 36 points.
    static int PerimeterCount(const GroundMeshGenerator& g) { return 4 * g.roundingDiv + 4; }
};

TEST_F(GroundMeshGeneratorTest, TheBlockHasSidesAndATopOverItsPerimeter) {
    for (int div : {8, 1, 3}) {
        SCOPED_TRACE(testing::Message() << "roundingDiv " << div);
        GroundMeshGenerator& g = Block();
        g.roundingDiv = div;
        g.Generate();
        const Mesh& mesh = *g.meshFilter->sharedMesh();
        const int n = PerimeterCount(g);
        EXPECT_EQ(mesh.name(), "GroundTestMesh_uvOverrided");
        // Each perimeter point yields three vertices: a side top, a side bottom and a top-face
        // copy.
        EXPECT_EQ(mesh.vertexCount(), 3 * n);
        // The sides take n quads of 6 indices, 24 * div + 24, and the top takes n - 2 triangles,
        // 12 * div + 6. For div 8 that is 216 + 102 = 318.
        EXPECT_EQ(mesh.indexCount(), 36 * div + 30);
        EXPECT_EQ(mesh.subMeshCount(), 1);
        EXPECT_EQ(mesh.normals().size(), mesh.vertices().size());
        EXPECT_EQ(mesh.uv().size(), mesh.vertices().size());
        if (div == 8) {
            EXPECT_EQ(mesh.vertexCount(), 108);
            EXPECT_EQ(mesh.indexCount(), 318);
        }
        // Sides span the full height; top-face vertices copy the side tops.
        for (int k = 0; k < n; ++k) {
            // Point k owns vertices 2k (side top) and 2k + 1 (side bottom), with its top-face copy
            // at 2n + k. The copy shares the position but can carry an upward normal of its own.
            EXPECT_FLOAT_EQ(mesh.vertices()[2 * k].y, 0.5f);
            EXPECT_FLOAT_EQ(mesh.vertices()[2 * k + 1].y, -0.5f);
            EXPECT_EQ(mesh.vertices()[2 * n + k], mesh.vertices()[2 * k]);
            EXPECT_EQ(mesh.normals()[2 * n + k], Vector3::up);
        }
    }
}

TEST_F(GroundMeshGeneratorTest, EveryTriangleFacesTheWayItsNormalsPoint) {
    GroundMeshGenerator& g = Block({3, 1, 2});
    // Uneven roundings on an unevenly scaled block keep the winding check from passing merely
    // through symmetry.
    g.topLeftRounding = 0.4f;
    g.bottomRightRounding = 0.9f;
    g.Generate();
    const Mesh& mesh = *g.meshFilter->sharedMesh();
    const auto& p = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& t = mesh.GetIndices(0);
    int checked = 0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
        const Vector3 face = Vector3::Cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
        if (face.magnitude() < 1e-6f) continue;  // arc ends meeting the next arc
        // Only the sign of the dot product matters, so the sum of the three normals needs no
        // averaging.
        const Vector3 normal = normals[t[i]] + normals[t[i + 1]] + normals[t[i + 2]];
        EXPECT_GT(Vector3::Dot(face, normal), 0) << "triangle " << i / 3;
        ++checked;
    }
    // The default block has 318 / 3 = 106 triangles. This floor stops the test from passing when
    // the skip above has dropped most of them.
    EXPECT_GT(checked, 90);
}

TEST_F(GroundMeshGeneratorTest, CornerArcsAreCircularInTheWorldWhateverTheScale) {
    GroundMeshGenerator& g = Block({4, 1, 4});
    auto mesh = g.GenerateTestMesh(g.transform());
    const auto& p = mesh->vertices();
    // The top-right arc: a quarter circle of world radius 1 (local 0.25) about (0.25, 0.25).
    EXPECT_NEAR(p[0].x, 0.5f, 1e-6f);
    EXPECT_NEAR(p[0].z, 0.25f, 1e-6f);
    // Side tops sit at even indexes, so 2 * 8 is the ninth and last point of the first arc, and 2
    // * 9 below opens the second.
    EXPECT_NEAR(p[2 * 8].x, 0.25f, 1e-6f);
    EXPECT_NEAR(p[2 * 8].z, 0.5f, 1e-6f);
    for (int i = 0; i <= 8; ++i) {
        const Vector3 fromCentre = p[2 * i] - Vector3(0.25f, 0.5f, 0.25f);
        EXPECT_NEAR(fromCentre.magnitude(), 0.25f, 1e-6f) << "point " << i;
    }
    // The next arc (top-left) starts where the perimeter turns at +z.
    EXPECT_NEAR(p[2 * 9].x, -0.25f, 1e-6f);
    EXPECT_NEAR(p[2 * 9].z, 0.5f, 1e-6f);
}

TEST_F(GroundMeshGeneratorTest, ACornerWithoutRoundingIsOnePointButKeepsItsTriangles) {
    GroundMeshGenerator& g = Block();
    g.bottomLeftRounding = 0;
    auto mesh = g.GenerateTestMesh(g.transform());
    const auto& p = mesh->vertices();
    // Counted in perimeter points: with 8 segments the two arcs before it take 18, so this arc's
    // side tops start at vertex 36.
    const int first = 2 * (g.roundingDiv + 1);  // the bottom-left arc is the third
    for (int i = 0; i <= g.roundingDiv; ++i) {
        EXPECT_NEAR(p[2 * (first + i)].x, -0.5f, 1e-6f);
        EXPECT_NEAR(p[2 * (first + i)].z, -0.5f, 1e-6f);
    }
    // The same count as for a rounded block: the collapsed arc leaves zero-area triangles instead
    // of changing the index layout.
    EXPECT_EQ(mesh->indexCount(), 318);
}

TEST_F(GroundMeshGeneratorTest, TextureCoordinatesFollowTheWorldPosition) {
    struct Case {
        Vector3 local;  // placed one unit to the right of the world origin
        Vector3 normal;
        Vector2 uv;
    };
    // On the top face u is (x + 8) / 16 and v is 0.125 + 0.875 * (z + 20) / 40 in world units, so
    // world (0, 0) gives 0.5 and 0.5625. The side top's 63/512 lies just below 64/512 = 0.125,
    // where the top face's range begins.
    const Case cases[] = {
        {{-9, 0.5f, -20}, Vector3::up, {0, 0.125f}},  // world (−8, −20): the top area's corner
        {{7, 0.5f, 20}, Vector3::up, {1, 1}},         // world (8, 20)
        {{-1, 0.5f, 0}, Vector3::up, {0.5f, 0.5625f}},
        {{-1, 0.5f, 5}, Vector3::forward, {0.25f, 63.0f / 512}},  // a side top at world (0, 5)
        {{-6, -0.5f, 0}, Vector3::left, {0.5f, 0}},  // a side bottom at world (−5, 0)
        {{0, -0.5f, 0}, Vector3::right, {0, 0}},
    };
    std::vector<Vector3> positions, normals;
    std::vector<int> triangles;
    for (const Case& c : cases) {
        positions.push_back(c.local);
        normals.push_back(c.normal);
    }
    // Six positions make two triangles; they exist so that the copied indices can be compared with
    // the source's.
    for (int i = 0; i + 2 < static_cast<int>(positions.size()); i += 3)
        triangles.insert(triangles.end(), {i, i + 1, i + 2});
    Mesh src("Src");
    src.SetVertices(positions);
    src.SetNormals(normals);
    src.SetTriangles(triangles);

    GroundMeshGenerator& g = Block();
    // The matrix alone carries the placement: it adds 1 to x, so a local x of -9 is textured as
    // world -8. The source vertices stay local.
    auto mesh = g.GenerateUvOverridedMesh(
        src, Matrix4x4::TRS({1, 0, 0}, Quaternion::identity, Vector3::one));
    EXPECT_EQ(mesh->name(), "Src_uvOverrided");
    EXPECT_EQ(mesh->vertices(), src.vertices());
    EXPECT_EQ(mesh->GetIndices(0), src.GetIndices(0));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(mesh->uv()[i].x, cases[i].uv.x, 1e-6f) << "case " << i;
        EXPECT_NEAR(mesh->uv()[i].y, cases[i].uv.y, 1e-6f) << "case " << i;
    }
}

TEST_F(GroundMeshGeneratorTest, GenerateTexturesTheBlockWhereItStandsAndRunsAtStart) {
    GroundMeshGenerator& g = Block({2, 1, 2});
    g.transform().SetPosition({4, 0.5f, -10});
    EXPECT_EQ(g.meshFilter->sharedMesh(), nullptr);
    // The first frame runs the component's start-up, which must generate the mesh without a call
    // to Generate.
    Frames(1);
    ASSERT_NE(g.meshFilter->sharedMesh(), nullptr);
    const Mesh& mesh = *g.meshFilter->sharedMesh();
    const int n = PerimeterCount(g);
    const Vector3 local = mesh.vertices()[2 * n];  // top-face vertex 0: the right edge, world x 5
    // A local x of 0.5 at scale 2 and position 4 is world x 5, so u is 13 / 16 = 0.8125.
    EXPECT_NEAR(mesh.uv()[2 * n].x, (4 + local.x * 2 + 8) / 16, 1e-6f);
    EXPECT_NEAR(mesh.uv()[2 * n].y, 0.125f + 0.875f * (-10 + local.z * 2 + 20) / 40, 1e-6f);
}

TEST_F(GroundMeshGeneratorTest, SettingsThatCannotMakeAMeshAreRefused) {
    // Each case spoils one setting of a fresh block. The filter must still be empty after the
    // throw, so a refusal may not leave a partial mesh behind.
    auto refused = [&](void (*spoil)(GroundMeshGenerator&)) {
        GroundMeshGenerator& g = Block();
        spoil(g);
        EXPECT_THROW(g.Generate(), std::invalid_argument);
        EXPECT_EQ(g.meshFilter->sharedMesh(), nullptr);
    };
    refused([](GroundMeshGenerator& g) { g.roundingDiv = 0; });
    // Equal ends make a range of zero width, over which no position can be mapped to a texture
    // coordinate.
    refused([](GroundMeshGenerator& g) { g.uEndX = g.uBeginX; });
    refused([](GroundMeshGenerator& g) { g.vEndZ = g.vBeginZ; });
    refused([](GroundMeshGenerator& g) { g.textureHeight = 0; });
    refused([](GroundMeshGenerator& g) { g.transform().SetLocalScale({0, 1, 1}); });

    GroundMeshGenerator& g = Block();
    // The settings are valid here, so the missing filter alone causes the throw, and it is
    // reported with a different exception type.
    g.meshFilter = nullptr;
    EXPECT_THROW(g.Generate(), Engine::Exception);
}

// Blocks made one after another, each differing from the first in one setting of its shape:
// each gets the mesh made afresh from its own settings, bit for bit, whatever came before.
TEST_F(GroundMeshGeneratorTest, EachBlockGetsTheMeshOfItsOwnSettingsWhateverCameBefore) {
    struct Change {
        const char* name;
        void (*apply)(GroundMeshGenerator&);
    };
    // The order matters: the first shape returns at the end after the others, and -0.0f comes
    // after a plain 0. Those two zeros compare equal but differ in their bits, so a mesh carried
    // over between them could show up in the bitwise check.
    const Change changes[] = {
        {"as the first", [](GroundMeshGenerator&) {}},
        {"top right", [](GroundMeshGenerator& g) { g.topRightRounding = 0.5f; }},
        {"top left", [](GroundMeshGenerator& g) { g.topLeftRounding = 0; }},
        {"bottom left", [](GroundMeshGenerator& g) { g.bottomLeftRounding = 0.25f; }},
        {"bottom right", [](GroundMeshGenerator& g) { g.bottomRightRounding = 0.75f; }},
        {"no rounding of the other sign",
         [](GroundMeshGenerator& g) { g.topLeftRounding = -0.0f; }},
        {"segments", [](GroundMeshGenerator& g) { g.roundingDiv = 3; }},
        {"wider",
         [](GroundMeshGenerator& g) {
             g.transform().SetLocalScale({2, 1, 1});
         }},
        {"deeper",
         [](GroundMeshGenerator& g) {
             g.transform().SetLocalScale({1, 1, 3});
         }},
        {"taller only",
         [](GroundMeshGenerator& g) {
             g.transform().SetLocalScale({1, 4, 1});
         }},
        {"as the first again", [](GroundMeshGenerator&) {}},
    };
    // Compares bytes, which is stricter than ==, since 0.0f and -0.0f count as different. It suits
    // only elements without padding.
    auto same = [](const auto& a, const auto& b) {
        return a.size() == b.size() &&
               std::memcmp(a.data(), b.data(), a.size() * sizeof(a.front())) == 0;
    };
    float x = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        GroundMeshGenerator& g = Block();
        // Each block stands 3 units further along x (3, 6, 9 and so on), so even blocks of equal
        // shape need different texture coordinates.
        g.transform().SetPosition({x += 3, 0, 1});
        change.apply(g);
        g.Generate();
        const Mesh& made = *g.meshFilter->sharedMesh();
        // Runs the two steps by hand, shape from the transform and then texture from its world
        // matrix, as the reference for what Generate stored.
        const auto fresh = g.GenerateUvOverridedMesh(*g.GenerateTestMesh(g.transform()),
                                                     g.transform().localToWorldMatrix());
        EXPECT_EQ(made.name(), fresh->name());
        EXPECT_TRUE(same(made.vertices(), fresh->vertices()));
        EXPECT_TRUE(same(made.normals(), fresh->normals()));
        EXPECT_TRUE(same(made.uv(), fresh->uv()));
        EXPECT_TRUE(same(made.GetIndices(0), fresh->GetIndices(0)));
    }
}

}  // namespace
