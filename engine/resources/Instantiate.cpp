#include "engine/resources/Instantiate.h"

#include "engine/scene/World.h"

namespace Engine {

namespace {

using Node = GameObjectTemplate::Node;

// Builds a template's tree in two passes: first every object and component (so every
// reference has its target), then every component's settings, in an order where an
// instance's overrides come after the settings of the template it instantiates.
class TreeBuilder {
public:
    explicit TreeBuilder(World& world) : world_(world) {}

    GameObject* first() const { return first_; }

    GameObject& Build(const Node& node, Transform* parent, const GameObjectTemplate& file,
                      GameObject* refRoot, const std::string& parentPath) {
        const std::string path =
            parentPath.empty() ? node.EffectiveName() : parentPath + "/" + node.EffectiveName();
        GameObject* go = nullptr;
        if (node.source) {
            go = &Build(node.source->root(), parent, *node.source, nullptr, "");
            if (node.name) go->SetName(*node.name);
        } else {
            go = &world_.CreateGameObject(node.name.value_or("GameObject"), parent);
            if (!first_) first_ = go;
        }
        GameObject* root = refRoot ? refRoot : go;

        if (node.tag) go->SetTag(*node.tag);
        if (node.layer) go->SetLayer(*node.layer);
        Transform& t = go->transform();
        if (node.position) t.SetLocalPosition(*node.position);
        if (node.rotation) t.SetLocalRotation(*node.rotation);
        if (node.scale) t.SetLocalScale(*node.scale);

        for (const auto& data : node.components) {
            Component& added = go->AddComponent(data.type->Create());
            pending_.push_back({&added, data.type, &data.settings, root, &file.file(), path});
        }
        for (const auto& child : node.children) Build(child, &t, file, root, path);
        for (const auto& ov : node.overrides) AddOverride(*go, node, ov, root, file, path);

        // Last, so that building under an inactive object changes nothing that is seen.
        if (node.active) go->SetActive(*node.active);
        return *go;
    }

    void ApplySettings() {
        for (const auto& p : pending_) {
            ReadContext ctx(ReadContext::Mode::Apply, *p.file, p.objectPath);
            ctx.SetRefRoot(p.refRoot);
            ReadContext::FieldScope scope(ctx, p.type->Name());
            p.type->Read(p.type->Cast(*p.component), *p.settings, ctx);
        }
    }

private:
    struct Pending {
        Component* component;
        const ComponentRegistry::Type* type;
        const Json* settings;
        GameObject* refRoot;  // references resolve from the root of the file they are written in
        const std::string* file;
        std::string objectPath;
    };

    void AddOverride(GameObject& instance, const Node& node, const GameObjectTemplate::Override& ov,
                     GameObject* root, const GameObjectTemplate& file, const std::string& path) {
        GameObject* target = &instance;
        if (!ov.path.empty()) {
            Transform* found = instance.transform().Find(ov.path);
            if (!found)
                throw TemplateError(file.file(), path, "overrides." + ov.path,
                                    "no object '" + ov.path + "' in " + node.sourcePath);
            target = &found->gameObject();
        }
        const std::string targetPath = ov.path.empty() ? path : path + "/" + ov.path;
        for (const auto& c : target->Components())
            if (ov.type->Cast(*c)) {
                pending_.push_back(
                    {c.get(), ov.type, &ov.settings, root, &file.file(), targetPath});
                return;
            }
        throw TemplateError(file.file(), targetPath, "overrides." + ov.type->Name(),
                            "the object has no " + ov.type->Name());
    }

    World& world_;
    GameObject* first_ = nullptr;
    std::vector<Pending> pending_;
};

GameObject& BuildInactive(World& world, const GameObjectTemplate& tmpl, Transform* parent) {
    TreeBuilder builder(world);
    World::ActivationGuard guard(world);
    try {
        GameObject& root = builder.Build(tmpl.root(), parent, tmpl, nullptr, "");
        builder.ApplySettings();
        return root;
    } catch (...) {
        // Nothing of a failed tree stays: no component of it has been awoken yet.
        if (builder.first()) world.DestroyImmediate(*builder.first());
        throw;
    }
}

}  // namespace

GameObject& Instantiate(const GameObjectTemplate& tmpl, Transform* parent,
                        bool worldPositionStays) {
    World& world = World::Current();
    GameObject* root = nullptr;
    if (parent && worldPositionStays) {
        root = &BuildInactive(world, tmpl, nullptr);
        World::ActivationGuard guard(world);
        root->transform().SetParent(parent, true);
    } else {
        root = &BuildInactive(world, tmpl, parent);
    }
    world.Activate(*root);
    return *root;
}

GameObject& Instantiate(const GameObjectTemplate& tmpl, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    World& world = World::Current();
    GameObject& root = BuildInactive(world, tmpl, parent);
    root.transform().SetPositionAndRotation(position, rotation);
    world.Activate(root);
    return root;
}

}  // namespace Engine
