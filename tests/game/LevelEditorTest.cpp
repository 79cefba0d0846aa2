/*
 * Checks how a LevelEditor lays out its grid of ground blocks, and what it does at start with a
 * level that already has blocks. The fixture wires an editor to a root, an enemy node and a ground
 * template. Tests then either call Generate directly or run a frame to let the start-up path
 * choose between laying out and rebuilding. Results are read from the editor's parallel lists, the
 * root's child count and the corner roundings and meshes of the blocks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Exception.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/GameObjectTemplate.h"
#include "game/GroundMeshGenerator.h"
#include "game/LevelEditor.h"
#include "game/ScreensTypes.h"
#include "support/WorldFixture.h"

using namespace Engine;
using Z_Game::LevelEditor;

namespace {

// The order of the fields matters: Of and the expected cells fill them by position.
struct Roundings {
    float topLeft, topRight, bottomLeft, bottomRight;
};

Roundings Of(const GroundMeshGenerator& g) {
    return {g.topLeftRounding, g.topRightRounding, g.bottomLeftRounding, g.bottomRightRounding};
}

class LevelEditorTest : public Testing::WorldFixture {
protected:
    // The types are registered before the template is parsed, because its text names components by
    // type.
    LevelEditorTest() {
        RegisterEngineTypes();
        RegisterScreensTypes();
        // The template's corners are 0.2, so the grid's own rounding stands out.
        ground = GameObjectTemplate::FromText(R"({
            "name": "Ground",
            "components": [{"type": "MeshFilter"},
                           {"type": "GroundMeshGenerator", "meshFilter": {"ref": "."}, "roundingDiv": 2,
                            "topLeftRounding": 0.2, "topRightRounding": 0.2,
                            "bottomLeftRounding": 0.2, "bottomRightRounding": 0.2}]})",
                                              "Prefabs/Ground.json");
    }

    // Returns an editor with its references set but nothing laid out: blocks and blocksId are
    // still empty. The size may be changed until Generate or the first frame uses it.
    LevelEditor& Editor(int width, int height) {
        auto& editor = Create("Level").AddComponent<LevelEditor>();
        editor.width = width;
        editor.height = height;
        editor.root = &Create("Blocks").transform();
        editor.enemyParent = &Create("Enemies").transform();
        editor.groundTemplate = ground;
        return editor;
    }

    // Blocks are stored row by row: in a grid 3 wide, row 1, column 2 is index 2 + 1 × 3 = 5. The
    // editor's present width is used, so it must still be the one the grid was generated with.
    static GroundMeshGenerator& GeneratorAt(const LevelEditor& editor, int row, int col) {
        return *editor.blocks[static_cast<std::size_t>(col + row * editor.width)]->GetComponent<GroundMeshGenerator>();
    }

    std::shared_ptr<GameObjectTemplate> ground;
};

TEST_F(LevelEditorTest, AGridOfUnitBlocksIsCentredOnTheOriginWithItsOuterCornersRounded) {
    LevelEditor& editor = Editor(3, 2);
    editor.Generate();
    ASSERT_EQ(editor.blocks.size(), 6u);
    EXPECT_EQ(editor.blocksId, std::vector<int>(6, 0));
    EXPECT_EQ(editor.objects.size(), 6u);
    EXPECT_EQ(editor.objectsId.size(), 6u);
    EXPECT_EQ(editor.root->childCount(), 6);

    struct Cell {
        int row, col;
        Vector3 position;
        Roundings roundings;
    };
    // Blocks are one unit apart and centred: x is col - (3 - 1) / 2 and z is row - (2 - 1) / 2, so
    // row 0, column 0 stands at (-1, -0.5). Row 0 has the lowest z and is the bottom edge, which
    // is why its end blocks get the bottom roundings. The 0.75 is the grid's own rounding, and
    // corners inside the grid or along an edge keep the template's 0.2.
    const Cell cells[] = {
        {0, 0, {-1, 0.5f, -0.5f}, {0.2f, 0.2f, 0.75f, 0.2f}},
        {0, 1, {0, 0.5f, -0.5f}, {0.2f, 0.2f, 0.2f, 0.2f}},
        {0, 2, {1, 0.5f, -0.5f}, {0.2f, 0.2f, 0.2f, 0.75f}},
        {1, 0, {-1, 0.5f, 0.5f}, {0.75f, 0.2f, 0.2f, 0.2f}},
        {1, 1, {0, 0.5f, 0.5f}, {0.2f, 0.2f, 0.2f, 0.2f}},
        {1, 2, {1, 0.5f, 0.5f}, {0.2f, 0.75f, 0.2f, 0.2f}},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        const GroundMeshGenerator& g = GeneratorAt(editor, c.row, c.col);
        EXPECT_EQ(g.transform().parent(), editor.root.Get());
        EXPECT_EQ(g.transform().position(), c.position);
        const Roundings r = Of(g);
        EXPECT_FLOAT_EQ(r.topLeft, c.roundings.topLeft);
        EXPECT_FLOAT_EQ(r.topRight, c.roundings.topRight);
        EXPECT_FLOAT_EQ(r.bottomLeft, c.roundings.bottomLeft);
        EXPECT_FLOAT_EQ(r.bottomRight, c.roundings.bottomRight);
        // Built already, for where the block now stands.
        ASSERT_NE(g.meshFilter->sharedMesh(), nullptr);
        EXPECT_EQ(g.meshFilter->sharedMesh()->vertexCount(), 3 * (4 * 2 + 4));
    }
}

// In a grid one block wide or high, a block lies at more than one outer corner. Just one of them
// is rounded, and bottom-left comes before the other three.
TEST_F(LevelEditorTest, ABlockAtSeveralOuterCornersGetsOnlyTheFirst) {
    LevelEditor& single = Editor(1, 1);
    single.Generate();
    const Roundings r = Of(GeneratorAt(single, 0, 0));
    EXPECT_FLOAT_EQ(r.bottomLeft, 0.75f);
    EXPECT_FLOAT_EQ(r.bottomRight, 0.2f);
    EXPECT_FLOAT_EQ(r.topLeft, 0.2f);
    EXPECT_FLOAT_EQ(r.topRight, 0.2f);

    LevelEditor& column = Editor(1, 3);  // each end is two corners: bottom-left, then top-left
    column.Generate();
    EXPECT_FLOAT_EQ(Of(GeneratorAt(column, 0, 0)).bottomLeft, 0.75f);
    EXPECT_FLOAT_EQ(Of(GeneratorAt(column, 0, 0)).bottomRight, 0.2f);
    EXPECT_FLOAT_EQ(Of(GeneratorAt(column, 2, 0)).topLeft, 0.75f);
    EXPECT_FLOAT_EQ(Of(GeneratorAt(column, 2, 0)).topRight, 0.2f);
}

TEST_F(LevelEditorTest, GeneratingAgainReplacesWhateverTheRootHeld) {
    LevelEditor& editor = Editor(2, 2);
    Create("Leftover", editor.root.Get());
    editor.Generate();
    EXPECT_EQ(editor.root->childCount(), 4);
    // A Ref tests false once its object is destroyed, so this one shows whether the first grid's
    // block outlived the second Generate.
    const Ref<GameObject> first = editor.blocks[0];
    editor.width = 3;
    editor.Generate();
    // Six, not ten: the four blocks of the 2 × 2 grid are gone before the 3 × 2 one is counted,
    // with no frame in between.
    EXPECT_EQ(editor.root->childCount(), 6);
    EXPECT_FALSE(first);  // destroyed at once
}

// Generate is never called here. The first frame finds the block list empty and lays out 2 × 3
// blocks by itself.
TEST_F(LevelEditorTest, AtStartALevelWithoutBlocksIsLaidOut) {
    LevelEditor& editor = Editor(2, 3);
    Frames(1);
    EXPECT_EQ(editor.blocks.size(), 6u);
    EXPECT_EQ(editor.root->childCount(), 6);
}

// When the block list is filled, start-up keeps the stored objects and builds only meshes, picking
// the blocks by their kind in blocksId.
TEST_F(LevelEditorTest, AtStartAStoredLevelRebuildsTheMeshesOfItsGroundBlocks) {
    LevelEditor& editor = Editor(3, 1);
    // Makes a stored block without a mesh. With `nested` the generator and its filter sit on a
    // child, so the editor has to look below the block itself to find them.
    auto block = [&](const char* name, bool nested) -> GameObject& {
        GameObject& go = Create(name, editor.root.Get());
        GameObject& holder = nested ? Create("Mesh", &go.transform()) : go;
        auto& g = holder.AddComponent<GroundMeshGenerator>();
        g.meshFilter = &holder.AddComponent<MeshFilter>();
        g.SetEnabled(false);  // only the editor builds it here
        return go;
    };
    GameObject& plain = block("Plain", false);
    GameObject& nested = block("Nested", true);
    GameObject& water = block("Water", false);
    editor.blocks = {&plain, &nested, &water};
    // Matched to blocks by index. Kinds 0 and 2 get their meshes built, while kind 1 is left alone
    // although it carries a generator too.
    editor.blocksId = {0, 2, 1};
    Frames(1);
    EXPECT_NE(plain.GetComponent<MeshFilter>()->sharedMesh(), nullptr);
    EXPECT_NE(nested.GetComponentInChildren<MeshFilter>()->sharedMesh(), nullptr);
    EXPECT_EQ(water.GetComponent<MeshFilter>()->sharedMesh(), nullptr);
    EXPECT_EQ(editor.root->childCount(), 3);  // not laid out afresh
}

TEST_F(LevelEditorTest, AStoredLevelWhoseKindsOutnumberItsBlocksIsADataError) {
    LevelEditor& editor = Editor(1, 1);
    GameObject& plain = Create("Plain", editor.root.Get());
    plain.AddComponent<GroundMeshGenerator>().meshFilter = &plain.AddComponent<MeshFilter>();
    editor.blocks = {&plain};
    // Two kinds for one block: the second has no block to go with it.
    editor.blocksId = {0, 0};
    Frames(1);  // the error is logged by the frame loop; the game goes on
    EXPECT_EQ(log().Count(Engine::LogType::Exception), 1u);
}

// Cleanup clears blocks and objects along with the children of both nodes, but blocksId and
// objectsId keep their two entries each. Until the next Generate, the lists therefore differ in
// length.
TEST_F(LevelEditorTest, CleanupEmptiesTheLevelAndForgetsItsBlocksButNotTheirKinds) {
    LevelEditor& editor = Editor(2, 1);
    editor.Generate();
    Create("Enemy", editor.enemyParent.Get());
    editor.Cleanup();
    EXPECT_EQ(editor.root->childCount(), 0);
    EXPECT_EQ(editor.enemyParent->childCount(), 0);
    EXPECT_TRUE(editor.blocks.empty());
    EXPECT_TRUE(editor.objects.empty());
    EXPECT_EQ(editor.blocksId.size(), 2u);
    EXPECT_EQ(editor.objectsId.size(), 2u);
}

}  // namespace
