// Lays out a level's playing field: a width × height grid of unit ground blocks centred
// on the origin (cell index col + row × width, columns along x, rows along z), with the
// grid's four outer corners rounded. A level stored with its blocks only has their
// ground meshes rebuilt when it starts, since their texturing depends on where they stand.
#pragma once

#include <memory>
#include <vector>

#include "engine/resources/GameObjectTemplate.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class GroundMeshGenerator;

namespace Z_Game {

class LevelEditor : public Engine::Component {
public:
    // Kinds of block in blocksId.
    static constexpr int GroundBlock = 0;       // GroundMeshGenerator on the block itself
    static constexpr int NestedGroundBlock = 2; // GroundMeshGenerator on a child object
    static constexpr float CornerRounding = 0.75f;  // world units

    int width = 0;   // columns, along x
    int height = 0;  // rows, along z
    Engine::Ref<Engine::Transform> root;         // parent of the ground blocks
    Engine::Ref<Engine::Transform> enemyParent;  // parent of the placed objects
    std::shared_ptr<const Engine::GameObjectTemplate> groundTemplate;
    // Kept with the level data for the level's authoring; not used in play.
    std::shared_ptr<const Engine::GameObjectTemplate> waterTemplate;
    std::shared_ptr<const Engine::GameObjectTemplate> wallTemplate;
    std::vector<std::shared_ptr<const Engine::GameObjectTemplate>> objectTemplates;
    Engine::Ref<Engine::Transform> player;
    std::vector<Engine::Ref<Engine::GameObject>> blocks;  // width × height
    std::vector<int> blocksId;                            // width × height
    std::vector<Engine::Ref<Engine::GameObject>> objects;
    std::vector<int> objectsId;

    // Replaces every child of root with a fresh grid of groundTemplate blocks. Missing
    // parts or a negative size throw Engine::Exception / std::invalid_argument.
    void Generate();
    // Destroys every child of root and of enemyParent at once and forgets the blocks and
    // objects (their kinds stay).
    void Cleanup();
    // Rounds the block's one outer grid corner, if it has one, by CornerRounding — the
    // first that applies of bottom-left, bottom-right, top-left, top-right — and rebuilds it.
    static void GenerateCorner(GroundMeshGenerator& groundMeshGenerator, int row, int col, int width,
                               int height);

protected:
    // Lays out the grid when the level has no blocks, else rebuilds the blocks' meshes.
    // Kinds without a block, or blocks without a generator, throw Engine::Exception.
    void Start() override;
};

}  // namespace Z_Game
