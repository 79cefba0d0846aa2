/*
 * Turns a template's JSON into a tree of nodes, checking the data on the way so that bad input
 * fails at load and not when objects are made. Bytes become text, text becomes JSON, and the
 * parser walks that JSON from the root down, filling each node before its children. Nested
 * templates are loaded as they are met, since names and overrides rest on them. Component settings
 * are tried out against their registered type and then stored as JSON, to be applied later.
 * Failures are thrown with file, object path and field, so a caller gets a whole template or an
 * exception.
 */
#include "engine/resources/GameObjectTemplate.h"

#include "engine/core/JsonText.h"

namespace Engine {

// A function-local static, so the name is built on first use and the returned reference stays
// valid while the program runs.
const std::string& GameObjectTemplate::Node::DefaultName() {
    static const std::string name = "GameObject";
    return name;
}

// The node's own name wins, then that of the nested template's root, which may in turn take its
// name from a template of its own. An unnamed instance of a template whose root is "Orc" is thus
// "Orc". The reference points into the node or its source, so it must not outlive them.
const std::string& GameObjectTemplate::Node::EffectiveName() const {
    if (name) return *name;
    if (source) return source->root().EffectiveName();
    return DefaultName();
}

namespace {

class Parser {
public:
    Parser(const std::string& file, KeptAssets& keep)
        : ctx_(ReadContext::Mode::Check, file), keep_(&keep) {
        ctx_.SetKeep(&keep);
    }

    void ParseNode(const Json& json, GameObjectTemplate::Node& node,
                   const std::string& parentPath) {
        using Scope = ReadContext::FieldScope;
        // Until the name is known, failures are placed at the parent.
        ctx_.SetObjectPath(parentPath);
        if (!json.is_object()) ctx_.Fail("expected an object");
        // Gives a data asset a clearer message than "unknown key", which is what a "type" further
        // down the tree, or one that is not a string, gets from the loop below.
        if (auto it = json.find("type");
            parentPath.empty() && it != json.end() && it->is_string()) {
            Scope scope(ctx_, "type");
            ctx_.Fail("this is a data asset (" + it->get<std::string>() +
                      "), not an object template");
        }

        // The template comes first: the node's name, and the meaning of its overrides,
        // depend on it.
        if (auto it = json.find("template"); it != json.end()) {
            Scope scope(ctx_, "template");
            node.sourcePath = ctx_.ReadString(*it);
            node.source = LoadNested(node.sourcePath);
        }
        if (auto it = json.find("name"); it != json.end()) {
            Scope scope(ctx_, "name");
            node.name = ctx_.ReadString(*it);
        }
        // A root named "Enemy" with a child "Gun" gives the paths "Enemy" and "Enemy/Gun".
        const std::string path =
            parentPath.empty() ? node.EffectiveName() : parentPath + "/" + node.EffectiveName();
        ctx_.SetObjectPath(path);

        const Json* children = nullptr;
        for (const auto& [key, value] : json.items()) {
            Scope scope(ctx_, key);
            // Both were read above, but they must be let through here or they would count as
            // unknown keys.
            if (key == "template" || key == "name") {
                continue;
            } else if (key == "tag") {
                node.tag = ctx_.ReadString(value);
            } else if (key == "layer") {
                node.layer = static_cast<int>(ctx_.ReadInteger(value, 0, 31));
            } else if (key == "active") {
                node.active = ctx_.ReadBool(value);
            } else if (key == "position") {
                ReadValue(value, node.position.emplace(), ctx_);
            } else if (key == "rotation") {
                node.rotation = ctx_.ReadRotation(value);
            } else if (key == "scale") {
                ReadValue(value, node.scale.emplace(), ctx_);
            } else if (key == "components") {
                ParseComponents(value, node);
            } else if (key == "children") {
                if (!value.is_array()) ctx_.Fail("expected an array of objects");
                children = &value;
            } else if (key == "overrides") {
                // Holds wherever "overrides" stands in the file, because "template" was read
                // before this loop.
                if (!node.source) ctx_.Fail("only an instance of a template has overrides");
                ParseOverrides(value, node, path);
            } else {
                ctx_.Fail("unknown key");
            }
        }
        // Children last, outside the keys' scopes: their messages name their own paths.
        if (children) {
            // Sized once before the descent, so the reference passed to each call stays valid: a
            // call resizes the children of its own node, not this list.
            node.children.resize(children->size());
            for (std::size_t i = 0; i < children->size(); ++i)
                ParseNode((*children)[i], node.children[i], path);
        }
    }

    // Fails at the object being read.
    [[noreturn]] void Fail(const std::string& problem) const { ctx_.Fail(problem); }

private:
    // Path and load errors that carry no place in this file are raised again through ctx_, which
    // adds it.
    std::shared_ptr<const GameObjectTemplate> LoadNested(const std::string& path) {
        try {
            Resources::CheckPath(path);
        } catch (const ResourceError& e) {
            ctx_.Fail(e.what());
        }
        // Asked before loading, so a cycle ends in a message instead of endless recursion.
        if (Resources::IsLoadingOnThisThread(path, typeid(GameObjectTemplate)))
            ctx_.Fail("'" + path + "' includes itself");
        std::shared_ptr<GameObjectTemplate> nested;
        try {
            nested = Resources::Load<GameObjectTemplate>(path);
        } catch (const TemplateError&) {
            // Already names the place inside the nested file; wrapping it would point at this node
            // instead.
            throw;
        } catch (const ResourceError& e) {
            ctx_.Fail(e.what());
        }
        if (!nested) ctx_.Fail("no template at '" + path + "'");
        return nested;
    }

    // Nodes keep pointers to the returned entry, so it must stay in place for as long as templates
    // exist.
    const ComponentRegistry::Type& ComponentType(const Json& name) {
        if (!name.is_string()) ctx_.Fail("expected a component type name");
        const auto* type = ComponentRegistry::Find(name.get<std::string>());
        if (!type) ctx_.Fail("unknown component type '" + name.get<std::string>() + "'");
        if (type->kind() != ComponentRegistry::Kind::Component)
            ctx_.Fail("'" + type->Name() + "' is not a component type");
        return *type;
    }

    void ParseComponents(const Json& list, GameObjectTemplate::Node& node) {
        if (!list.is_array()) ctx_.Fail("expected an array of components");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& settings = list[i];
            const ComponentRegistry::Type* type = nullptr;
            {
                ReadContext::FieldScope scope(ctx_, IndexStep(i));
                if (!settings.is_object()) ctx_.Fail("expected an object with a \"type\"");
                auto named = settings.find("type");
                if (named == settings.end()) ctx_.Fail("expected an object with a \"type\"");
                type = &ComponentType(*named);
                if (!type->CanCreate())
                    ctx_.Fail("'" + type->Name() + "' cannot be created on its own");
            }
            CheckSettings(*type, settings, ctx_.objectPath());
            // The settings still hold their "type" member, and the index is the component's
            // position in the array.
            node.components.push_back({type, settings, static_cast<int>(i)});
        }
    }

    // A key is either a component type, whose settings go to the instance's root, or an object
    // path holding settings by type: {"Health": {…}, "Gun": {"Weapon": {…}}}. The type is tried
    // first, so it wins over an object of the same name. "." names the root, stored as an empty
    // target.
    void ParseOverrides(const Json& overrides, GameObjectTemplate::Node& node,
                        const std::string& path) {
        if (!overrides.is_object()) ctx_.Fail("expected an object");
        for (const auto& [key, value] : overrides.items()) {
            const auto* rootType = ComponentRegistry::Find(key);
            if (rootType && rootType->kind() == ComponentRegistry::Kind::Component) {
                CheckOverride(*rootType, value, node, "", path);
                continue;
            }
            const std::string target = key == "." ? "" : key;
            {
                ReadContext::FieldScope scope(ctx_, "." + key);
                if (!target.empty()) {
                    try {
                        Resources::CheckPath(
                            target);  // object paths follow the resource path rules
                    } catch (const ResourceError&) {
                        ctx_.Fail("'" + key + "' is neither a component type nor an object path");
                    }
                }
                if (!value.is_object())
                    ctx_.Fail("expected an object of component settings by type");
            }
            for (const auto& [typeName, settings] : value.items()) {
                ReadContext::FieldScope scope(ctx_, "." + key + "." + typeName);
                // Wraps the key as a JSON string, to share the lookup and its messages with the
                // "components" list.
                const auto& type = ComponentType(Json(typeName));
                CheckOverride(type, settings, node, target, path);
            }
        }
    }

    void CheckOverride(const ComponentRegistry::Type& type, const Json& settings,
                       GameObjectTemplate::Node& node, const std::string& target,
                       const std::string& path) {
        // Messages point at the overridden object, as the instance will name it.
        CheckSettings(type, settings, target.empty() ? path : path + "/" + target);
        // Appended in file order without merging: "Health" and "." with "Health" inside give two
        // entries for the same target and type.
        node.overrides.push_back({target, &type, settings});
    }

    // Uses a context of its own, so that field names start at the component type and not at
    // "components[2]", and ctx_ keeps its place. Assets met on the way still go to the same
    // template's list.
    void CheckSettings(const ComponentRegistry::Type& type, const Json& settings,
                       const std::string& objectPath) {
        ReadContext inner(ReadContext::Mode::Check, ctx_.file(), objectPath);
        inner.SetKeep(keep_);
        ReadContext::FieldScope scope(inner, type.Name());
        type.Check(settings, inner);
    }

    ReadContext ctx_;
    // Held besides ctx_, which offers no way to read its list back, for the inner contexts of
    // CheckSettings.
    KeptAssets* keep_;
};

}  // namespace

std::shared_ptr<GameObjectTemplate> GameObjectTemplate::Parse(const Json& json, std::string file) {
    std::shared_ptr<GameObjectTemplate> t(new GameObjectTemplate());
    t->file_ = std::move(file);
    // The parser writes through a pointer to the template's asset list, so assets loaded during
    // checking are owned by the template from the start.
    Parser parser(t->file_, t->assets_);
    try {
        parser.ParseNode(json, t->root_, "");
    } catch (const nlohmann::json::exception& e) {
        // Checks come before every read, so this is a fault of ours; still one error type.
        parser.Fail(detail::JsonLibraryProblem(e.what()));
    }
    // Taken after parsing, since it depends on the root's name and nested template.
    t->rootName_ = t->root_.EffectiveName();
    return t;
}

std::shared_ptr<GameObjectTemplate> GameObjectTemplate::FromText(std::string_view text,
                                                                 std::string file) {
    // Must come before the move below, as it still needs the file name for its messages.
    const Json json = ParseJson(text, file);
    return Parse(json, std::move(file));
}

std::shared_ptr<GameObjectTemplate> GameObjectTemplate::Decode(std::span<const std::byte> bytes,
                                                               const std::string& file) {
    // Views the bytes in place without a copy or a terminating zero; the length comes from the
    // span.
    return FromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    file);
}

}  // namespace Engine
