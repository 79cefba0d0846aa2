/*
 * Checks the rules that mesh data must obey, the shape of the built-in primitives, and how a
 * filter and a renderer use a mesh in the world. Most of the data tests change a new Square() of
 * four vertices and six indices. Vertices go in before triangles, because indices are checked
 * against the vertices present at that moment. Each accepted change tested here raises the mesh's
 * version, and a refused one leaves it where it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Exception.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "support/WorldFixture.h"

using Engine::Bounds;
using Engine::Mesh;
using Engine::PrimitiveType;
using Engine::Vector3;

namespace {

// Compares each axis separately, so a failure shows which one is off. Callers working with
// primitives or rotation pass a looser tolerance than the default.
void ExpectVector(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Two triangles of a unit square in xz, facing +y.
Mesh Square() {
    Mesh m("square");
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    // The order of the indices decides the facing. For 0, 1, 2 the edges from vertex 0 are (0, 0,
    // 1) and (1, 0, 1), and their cross product is (0, 1, 0), which is up.
    m.SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

}  // namespace

TEST(RenderMeshTest, BoundsFollowTheVerticesAfterRecalculateBounds) {
    Mesh m("slab");
    m.SetVertices({{-0.5f, 0.5f, 2}, {0.5f, -0.5f, -1}, {0, 3, 0}});
    EXPECT_EQ(m.bounds(), Bounds());  // nothing recomputed yet
    m.RecalculateBounds();
    // The corners are taken axis by axis and need not be vertices: the minimum mixes x from the
    // first vertex with y and z from the second.
    ExpectVector(m.bounds().min(), {-0.5f, -0.5f, -1});
    ExpectVector(m.bounds().max(), {0.5f, 3, 2});
    // Setting triangles recomputes them unless told not to.
    m.SetVertices({{1, 1, 1}, {2, 2, 2}, {3, 1, 1}});
    // With false the old box stays, although the vertices now reach x = 3. A caller that skips the
    // recalculation has stale bounds until something recomputes them.
    m.SetTriangles({0, 1, 2}, 0, false);
    ExpectVector(m.bounds().max(), {0.5f, 3, 2});
    m.SetTriangles({0, 1, 2});
    ExpectVector(m.bounds().min(), {1, 1, 1});
    ExpectVector(m.bounds().max(), {3, 2, 2});
    m.Clear();
    EXPECT_EQ(m.vertexCount(), 0);
    EXPECT_EQ(m.indexCount(), 0);
    EXPECT_EQ(m.bounds(), Bounds());
    EXPECT_EQ(m.name(), "slab");
}

TEST(RenderMeshTest, BadDataIsRefusedAndLeavesTheMeshAsItWas) {
    struct Case {
        const char* what;
        void (*change)(Mesh&);
    };
    // The limits follow from the square's four vertices: index 4 is one too many, and cutting the
    // vertices to three would strand index 3, which the second triangle uses.
    const Case cases[] = {
        {"indices not in threes", [](Mesh& m) { m.SetTriangles({0, 1}); }},
        {"index past the vertices", [](Mesh& m) { m.SetTriangles({0, 1, 4}); }},
        {"negative index", [](Mesh& m) { m.SetTriangles({0, -1, 2}); }},
        {"negative sub-mesh", [](Mesh& m) { m.SetTriangles({0, 1, 2}, -1); }},
        {"normals of another count", [](Mesh& m) { m.SetNormals({Vector3::up}); }},
        {"uv of another count", [](Mesh& m) { m.SetUVs({{0, 0}, {1, 1}}); }},
        {"fewer vertices than the indices use", [](Mesh& m) { m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}}); }},
        {"missing sub-mesh", [](Mesh& m) { (void)m.GetIndices(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new square for each case keeps one case from affecting the next. The unchanged version
        // then shows that the call was refused before it altered anything.
        Mesh m = Square();
        const auto version = m.version();
        EXPECT_THROW(c.change(m), Engine::Exception);
        EXPECT_EQ(m.vertexCount(), 4);
        EXPECT_EQ(m.GetIndices(0), (std::vector<int>{0, 1, 2, 0, 2, 3}));
        EXPECT_EQ(m.version(), version);
    }
}

TEST(RenderMeshTest, SubMeshesKeepTheirOwnTriangleLists) {
    Mesh m = Square();
    // Writing to sub-mesh 2 of a mesh that has only sub-mesh 0 raises the count to 3 and leaves
    // sub-mesh 1 empty. triangles() joins the lists in order, giving 6 + 0 + 3 indices, and
    // lowering the count to 1 discards all but the first six.
    m.SetTriangles({0, 2, 3}, 2);
    EXPECT_EQ(m.subMeshCount(), 3);
    EXPECT_TRUE(m.GetIndices(1).empty());
    EXPECT_EQ(m.GetIndices(2), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 2, 3}));
    m.SetSubMeshCount(1);
    EXPECT_EQ(m.indexCount(), 6);
}

TEST(RenderMeshTest, RecalculatedNormalsFollowTheTrianglesFacing) {
    Mesh m = Square();
    m.RecalculateNormals();
    ASSERT_EQ(m.normals().size(), 4u);
    for (const Vector3& n : m.normals()) ExpectVector(n, Vector3::up);
    m.SetTriangles({0, 2, 1, 0, 3, 2});  // the other winding faces down
    m.RecalculateNormals();
    for (const Vector3& n : m.normals()) ExpectVector(n, Vector3::down);
}

TEST(RenderMeshTest, EveryChangeMovesTheVersionOn) {
    Mesh m = Square();
    auto last = m.version();
    // Stores the new version after comparing, so each call judges only the changes made since the
    // previous call.
    auto moved = [&] {
        const bool changed = m.version() > last;
        last = m.version();
        return changed;
    };
    m.SetNormals({Vector3::up, Vector3::up, Vector3::up, Vector3::up});
    EXPECT_TRUE(moved());
    // An empty colour list is accepted whatever the vertex count, and it still counts as a change.
    m.SetColors({});
    EXPECT_TRUE(moved());
    m.RecalculateBounds();
    EXPECT_TRUE(moved());
    m.Clear();
    EXPECT_TRUE(moved());
}

TEST(RenderMeshTest, PrimitivesAreConsistentFaceOutwardsAndHaveTheirSizes) {
    struct Case {
        PrimitiveType type;
        const char* name;
        Vector3 size;
    };
    // The flat shapes have a zero extent along the axis they face: y for the plane, z for the
    // quad.
    const Case cases[] = {
        {PrimitiveType::Cube, "Cube", {1, 1, 1}},      {PrimitiveType::Sphere, "Sphere", {1, 1, 1}},
        {PrimitiveType::Capsule, "Capsule", {1, 2, 1}}, {PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}},
        {PrimitiveType::Plane, "Plane", {10, 0, 10}},   {PrimitiveType::Quad, "Quad", {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Mesh::Primitive(c.type);
        EXPECT_EQ(m->name(), c.name);
        const auto n = static_cast<std::size_t>(m->vertexCount());
        ASSERT_GT(n, 0u);
        EXPECT_EQ(m->normals().size(), n);
        EXPECT_EQ(m->uv().size(), n);
        EXPECT_EQ(m->subMeshCount(), 1);
        const auto& idx = m->GetIndices(0);
        ASSERT_EQ(idx.size() % 3, 0u);
        ASSERT_FALSE(idx.empty());
        ExpectVector(m->bounds().center, Vector3::zero, 1e-4f);
        ExpectVector(m->bounds().size(), c.size, 1e-4f);
        for (const Vector3& normal : m->normals()) EXPECT_NEAR(normal.magnitude(), 1.0f, 1e-4f);
        int degenerate = 0;
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            // Has to come before the lookups below, which index the vertex and normal arrays
            // without a check of their own.
            for (int k = 0; k < 3; ++k) ASSERT_LT(static_cast<std::size_t>(idx[t + k]), n);
            const Vector3 a = m->vertices()[idx[t]], b = m->vertices()[idx[t + 1]], cc = m->vertices()[idx[t + 2]];
            // The cross product of two edges points to the side the winding faces. The vertex
            // normals should lean the same way, so a negative dot product means that the indices
            // and the normals disagree.
            const Vector3 face = Vector3::Cross(b - a, cc - a);
            // A triangle with almost no area has no usable direction, so it is counted and skipped
            // here, and the check after the loop requires that there were none.
            if (face.magnitude() < 1e-6f) {
                ++degenerate;
                continue;
            }
            const Vector3 normals = m->normals()[idx[t]] + m->normals()[idx[t + 1]] + m->normals()[idx[t + 2]];
            EXPECT_GT(Vector3::Dot(face, normals), 0) << "triangle " << t / 3 << " faces inwards";
        }
        EXPECT_EQ(degenerate, 0);
    }
}

TEST(RenderMeshTest, PrimitivesAreFreshCopies) {
    auto a = Mesh::Primitive(PrimitiveType::Cube);
    auto b = Mesh::Primitive(PrimitiveType::Cube);
    // Clearing one cube must not empty the other, so Primitive may not hand out the same mesh
    // twice.
    a->Clear();
    EXPECT_EQ(b->vertexCount(), 24);
}

class RenderMeshFilterTest : public Testing::WorldFixture {};

TEST_F(RenderMeshFilterTest, TheOwnMeshIsACopyMadeOnFirstUse) {
    auto shared = std::make_shared<Mesh>(Square());
    auto& a = Create("a").AddComponent<Engine::MeshFilter>();
    auto& b = Create("b").AddComponent<Engine::MeshFilter>();
    a.SetSharedMesh(shared);
    b.SetSharedMesh(shared);
    // Like a renderer's material(), mesh() clones the shared mesh on first use and makes the clone
    // the filter's shared mesh.
    auto own = a.mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "square Instance");
    EXPECT_EQ(a.mesh(), own);  // made once
    EXPECT_EQ(a.sharedMesh(), own);
    own->Clear();
    EXPECT_EQ(shared->vertexCount(), 4);
    EXPECT_EQ(b.sharedMesh(), shared);

    auto& empty = Create("c").AddComponent<Engine::MeshFilter>();
    // A filter without a mesh creates an empty one when asked, so the result can be dereferenced.
    EXPECT_EQ(empty.mesh()->vertexCount(), 0);
}

TEST_F(RenderMeshFilterTest, ARendererBoundsAreTheMeshBoundsInTheWorld) {
    auto& go = Create("block");
    go.AddComponent<Engine::MeshFilter>().SetSharedMesh(Mesh::Primitive(PrimitiveType::Cube));
    auto& renderer = go.AddComponent<Engine::MeshRenderer>();
    go.transform().SetPosition({3, 0, -2});
    go.transform().SetLocalScale({2, 1, 4});
    go.transform().SetEulerAngles({0, 90, 0});  // x and z swap
    // The unit cube scaled by (2, 1, 4) measures 2 by 1 by 4. A quarter turn about y lays its long
    // side along x, giving (4, 1, 2) around the object's position.
    const Bounds b = renderer.bounds();
    ExpectVector(b.center, {3, 0, -2}, 1e-4f);
    ExpectVector(b.size(), {4, 1, 2}, 1e-4f);
}
