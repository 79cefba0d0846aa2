#include "engine/resources/Instantiate.h"

#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/World.h"

namespace Engine {

namespace {

using Node = GameObjectTemplate::Node;

// An object's path in the template ("Bullet/Model"), for messages: a stretch of the
// builder's path text.
struct PathSpan {
    std::size_t begin = 0;
    std::size_t size = 0;
};

// What one build needs as it goes, kept between builds so that making an object from a
// template reaches the heap only while these lists are still growing. A build inside a
// build (a setting's reader making objects) takes the next one.
struct BuildScratch {
    struct Pending {
        Component* component;
        const ComponentRegistry::Type* type;
        const Json* settings;
        GameObject* refRoot;  // references resolve from the root of the file they are written in
        const GameObjectTemplate* file;  // the template the settings are written in
        PathSpan objectPath;
    };
    std::vector<Pending> pending;
    std::string paths;  // every object's path, one after another
    ReadContext ctx{ReadContext::Mode::Apply, {}};
};

class ScratchLease {
public:
    ScratchLease() {
        if (depth_ == pool_.size()) pool_.push_back(std::make_unique<BuildScratch>());
        scratch_ = pool_[depth_++].get();
        scratch_->pending.clear();
        scratch_->paths.clear();
    }
    ~ScratchLease() { --depth_; }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    BuildScratch& operator*() const { return *scratch_; }

private:
    static thread_local std::vector<std::unique_ptr<BuildScratch>> pool_;
    static thread_local std::size_t depth_;
    BuildScratch* scratch_;
};
thread_local std::vector<std::unique_ptr<BuildScratch>> ScratchLease::pool_;
thread_local std::size_t ScratchLease::depth_ = 0;

// Builds a template's tree in two passes: first every object and component (so every
// reference has its target), then every component's settings, in an order where an
// instance's overrides come after the settings of the template it instantiates.
class TreeBuilder {
public:
    TreeBuilder(World& world, BuildScratch& scratch) : world_(world), s_(scratch) {}

    GameObject* first() const { return first_; }

    GameObject& Build(const Node& node, Transform* parent, const GameObjectTemplate& file,
                      GameObject* refRoot, PathSpan parentPath) {
        const PathSpan path = Extend(parentPath, node.EffectiveName());
        GameObject* go = nullptr;
        if (node.source) {
            go = &Build(node.source->root(), parent, *node.source, nullptr, {});
            if (node.name) go->SetName(*node.name);
        } else {
            go = &world_.CreateGameObject(node.name ? *node.name : Node::DefaultName(), parent);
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
            s_.pending.push_back({&added, data.type, &data.settings, root, &file, path});
        }
        for (const auto& child : node.children) Build(child, &t, file, root, path);
        for (const auto& ov : node.overrides) AddOverride(*go, node, ov, root, file, path);

        // Last, so that building under an inactive object changes nothing that is seen.
        if (node.active) go->SetActive(*node.active);
        return *go;
    }

    void ApplySettings() {
        ReadContext& ctx = s_.ctx;
        for (const auto& p : s_.pending) {
            ctx.Reset(ReadContext::Mode::Apply, p.file->file(), Text(p.objectPath));
            ctx.SetRefRoot(p.refRoot);
            ctx.SetKept(&p.file->assets());
            ReadContext::FieldScope scope(ctx, p.type->Name());
            p.type->Read(p.type->Cast(*p.component), *p.settings, ctx);
        }
    }

private:
    std::string_view Text(PathSpan span) const {
        return std::string_view(s_.paths).substr(span.begin, span.size);
    }

    // `parent` + "/" + `name` (or `name` at the top), added to the path text.
    PathSpan Extend(PathSpan parent, std::string_view name) {
        std::string& paths = s_.paths;
        const PathSpan out{paths.size(),
                           parent.size == 0 ? name.size() : parent.size + 1 + name.size()};
        // Room first: the parent's text is copied from the same string.
        paths.reserve(paths.size() + out.size);
        if (parent.size > 0) {
            paths.append(paths.data() + parent.begin, parent.size);
            paths += '/';
        }
        paths += name;
        return out;
    }

    void AddOverride(GameObject& instance, const Node& node, const GameObjectTemplate::Override& ov,
                     GameObject* root, const GameObjectTemplate& file, PathSpan path) {
        GameObject* target = &instance;
        if (!ov.path.empty()) {
            Transform* found = instance.transform().Find(ov.path);
            if (!found)
                throw TemplateError(file.file(), std::string(Text(path)), "overrides." + ov.path,
                                    "no object '" + ov.path + "' in " + node.sourcePath);
            target = &found->gameObject();
        }
        const PathSpan targetPath = ov.path.empty() ? path : Extend(path, ov.path);
        for (const auto& c : target->Components())
            if (ov.type->Cast(*c)) {
                s_.pending.push_back({c.get(), ov.type, &ov.settings, root, &file, targetPath});
                return;
            }
        throw TemplateError(file.file(), std::string(Text(targetPath)),
                            "overrides." + ov.type->Name(), "the object has no " + ov.type->Name());
    }

    World& world_;
    BuildScratch& s_;
    GameObject* first_ = nullptr;
};

GameObject& BuildInactive(World& world, const GameObjectTemplate& tmpl, Transform* parent) {
    const ScratchLease scratch;
    TreeBuilder builder(world, *scratch);
    World::ActivationGuard guard(world);
    try {
        GameObject& root = builder.Build(tmpl.root(), parent, tmpl, nullptr, {});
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
