// An object template (level, prefab, scene): a tree of game objects, each with its
// components and their settings, stored as JSON and built into the world by Instantiate.
//
//   {"name": "Enemy", "tag": "Untagged", "layer": 8, "active": true,
//    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],   (Euler degrees)
//    "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, …],
//    "children": [ … ]}
//
// A child (or the root) may be an instance of another template; its own keys then
// override the instance root's, and "overrides" changes component settings inside it:
//
//   {"template": "Prefabs/Enemy", "name": "Enemy2", "position": [2, 0, 0],
//    "overrides": {"Enemy": {"health": 3},                      (the instance root)
//                  "Body/Mesh": {"MeshRenderer": {"color": "#ff0000"}}}}
//
// A key of "overrides" that names a registered component type means the instance root;
// "." does too; any other key is an object path inside the instance. References written
// in overrides resolve from the root of the template they are written in.
//
// Loading checks the whole tree (keys, component types, field names and values) and
// loads the nested templates and the assets that settings name, so most bad data fails
// at load with a TemplateError; references and override targets are checked when
// instantiated. Templates are shared and never change once loaded; the objects made from
// one get the assets it loaded, even after the resource cache has been emptied.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/FieldReader.h"

namespace Engine {

class GameObjectTemplate {
public:
    struct ComponentData {
        const ComponentRegistry::Type* type = nullptr;
        Json settings;  // the component's object, "type" included
        int index = 0;  // position in "components", for messages
    };
    struct Override {
        std::string path;  // "" for the instance root
        const ComponentRegistry::Type* type = nullptr;
        Json settings;
    };
    struct Node {
        // Keys given in the file; an instance node leaves unset the ones it does not override.
        std::optional<std::string> name;
        std::optional<std::string> tag;
        std::optional<int> layer;
        std::optional<bool> active;
        std::optional<Vector3> position;
        std::optional<Quaternion> rotation;
        std::optional<Vector3> scale;
        std::vector<ComponentData> components;
        std::vector<Node> children;
        // Instance of another template.
        std::shared_ptr<const GameObjectTemplate> source;
        std::string sourcePath;
        std::vector<Override> overrides;

        // The object's name once built (an instance takes its template's unless renamed).
        const std::string& EffectiveName() const;
        // The name of an object whose node gives none: "GameObject".
        static const std::string& DefaultName();
    };

    // Parses and checks a template; `file` names it in errors ("Prefabs/Enemy.json").
    // Throws ResourceError for malformed JSON, TemplateError for bad data.
    static std::shared_ptr<GameObjectTemplate> Parse(const Json& json, std::string file);
    static std::shared_ptr<GameObjectTemplate> FromText(std::string_view text, std::string file);
    // The decoder registered with Resources for ".json".
    static std::shared_ptr<GameObjectTemplate> Decode(std::span<const std::byte> bytes,
                                                      const std::string& file);

    const std::string& file() const { return file_; }
    const std::string& Name() const { return rootName_; }
    const Node& root() const { return root_; }
    // The assets its settings name, loaded with it; objects made from it use these.
    const KeptAssets& assets() const { return assets_; }

private:
    GameObjectTemplate() = default;
    std::string file_;
    std::string rootName_;
    Node root_;
    KeptAssets assets_;
};

}  // namespace Engine
