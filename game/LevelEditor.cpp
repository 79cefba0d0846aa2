/*
 * Ground gets its meshes in one of two ways: Start lays out a new grid when blocks is empty, and
 * otherwise rebuilds the mesh of each stored ground block. Generate clears the old children, then
 * clones, places and meshes one block per cell, leaving the rounding to GenerateCorner. The blocks
 * and their kinds are parallel lists under one cell index, so they must stay in step.
 */
#include "game/LevelEditor.h"

#include <stdexcept>
#include <string>

#include "engine/core/Exception.h"
#include "engine/resources/Instantiate.h"
#include "game/GroundMeshGenerator.h"
#include "game/TransformExtensions.h"

namespace Z_Game {

namespace {

std::string Cell(std::size_t index) { return "LevelEditor: block " + std::to_string(index); }

}  // namespace

void LevelEditor::Start() {
    if (blocks.empty()) {
        Generate();
        return;
    }
    for (std::size_t i = 0; i < blocksId.size(); ++i) {
        const int kind = blocksId[i];
        // Cells of other kinds are passed over, so their entry in blocks may be null or absent.
        if (kind != GroundBlock && kind != NestedGroundBlock) continue;
        if (i >= blocks.size() || !blocks[i]) throw Engine::Exception(Cell(i) + " is missing");
        GroundMeshGenerator* generator = kind == GroundBlock ? blocks[i]->GetComponent<GroundMeshGenerator>()
                                                             : blocks[i]->GetComponentInChildren<GroundMeshGenerator>();
        if (!generator) throw Engine::Exception(Cell(i) + " has no GroundMeshGenerator");
        generator->Generate();
    }
}

void LevelEditor::Generate() {
    // Checked before the casts below, where a negative size would turn into a huge cell count.
    if (width < 0 || height < 0) throw std::invalid_argument("LevelEditor: width and height must not be negative");
    if (!root) throw Engine::Exception("LevelEditor: root is missing");
    if (!groundTemplate) throw Engine::Exception("LevelEditor: groundTemplate is missing");

    // The checks above come first, so a missing part or bad size throws while the old blocks still
    // stand.
    Game::TransformExtensions::DestroyChildrenImmediate(*root);
    const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    blocks.assign(cells, nullptr);
    blocksId.assign(cells, 0);
    objects.assign(cells, nullptr);
    objectsId.assign(cells, 0);

    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            Engine::GameObject& block = Engine::Instantiate(*groundTemplate, root.Get());
            const auto index = static_cast<std::size_t>(col + row * width);
            blocks[index] = &block;
            blocksId[index] = GroundBlock;
            // Centres the grid: with width 5 the columns stand at x = -2 to 2, with width 4 at
            // -1.5 to 1.5. The position must be set before GenerateCorner, because the mesh takes
            // its texture coordinates from it.
            block.transform().SetPosition(Engine::Vector3(-width * 0.5f + 0.5f + static_cast<float>(col), 0.5f,
                                                          -height * 0.5f + 0.5f + static_cast<float>(row)));
            auto* generator = block.GetComponent<GroundMeshGenerator>();
            if (!generator) throw Engine::Exception("LevelEditor: groundTemplate has no GroundMeshGenerator");
            GenerateCorner(*generator, row, col, width, height);
        }
    }
}

void LevelEditor::GenerateCorner(GroundMeshGenerator& groundMeshGenerator, int row, int col, int width,
                                 int height) {
    // One corner at most: in a grid one cell wide or high the first match wins.
    if (row == 0 && col == 0)
        groundMeshGenerator.bottomLeftRounding = CornerRounding;
    else if (row == 0 && col == width - 1)
        groundMeshGenerator.bottomRightRounding = CornerRounding;
    else if (row == height - 1 && col == 0)
        groundMeshGenerator.topLeftRounding = CornerRounding;
    else if (row == height - 1 && col == width - 1)
        groundMeshGenerator.topRightRounding = CornerRounding;
    // Runs for inner blocks too, which keep the radii their template gave them.
    groundMeshGenerator.Generate();
}

void LevelEditor::Cleanup() {
    if (root) Game::TransformExtensions::DestroyChildrenImmediate(*root);
    if (enemyParent) Game::TransformExtensions::DestroyChildrenImmediate(*enemyParent);
    objects.clear();
    // An empty list is also what makes Start lay out a new grid.
    blocks.clear();
}

}  // namespace Z_Game
