/*
 * Keeps the process-wide list of registered types and uses their field bindings to read or check
 * JSON settings. Add makes or resets a Type and a Builder then fills in its fields; later Find
 * looks the Type up, and Read or Check walks a JSON object and calls the matching fields'
 * functions. DecodeDataAsset does this for a whole file: parse, compare the "type", then Read. A
 * mutex guards the list, and a Type is never removed from it, so pointers from Find stay valid.
 */
#include "engine/resources/ComponentRegistry.h"

#include <algorithm>
#include <mutex>

#include "engine/core/JsonText.h"

namespace Engine {

namespace {
struct Registry {
    std::mutex mutex;
    std::vector<std::unique_ptr<ComponentRegistry::Type>> types;  // stable addresses
};
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// "Game::UI::MainUi" → "MainUi": messages name types as data files do.
std::string ShortName(std::string name) {
    // A template name is left whole, as its last "::" may lie inside the arguments:
    // "Box<Game::Item>" would become "Item>".
    if (name.find('<') == std::string::npos)
        if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}
}  // namespace

const ComponentRegistry::Field* ComponentRegistry::Type::FindField(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

// Names are unique within a type, and fields copied in by Builder::Base count too.
void ComponentRegistry::Type::Add(Field field) {
    if (FindField(field.name))
        throw std::logic_error(name_ + " already has a field '" + field.name + "'");
    fields_.push_back(std::move(field));
}

namespace {
// Walks the settings for both Read and Check. The JSON keys drive the loop, not the registered
// fields, so a field the JSON leaves out is not touched and is no error.
template <typename F>
void ForEachSetting(const ComponentRegistry::Type& type, const Json& settings, ReadContext& ctx,
                    F&& read) {
    if (!settings.is_object()) ctx.Fail("expected an object of " + type.Name() + " settings");
    for (const auto& [key, value] : settings.items()) {
        if (key == "type") continue;
        // Lasts until the end of this pass, so the handlers below still fail with the field named.
        const auto scope = ReadContext::FieldScope::Member(ctx, key);
        const ComponentRegistry::Field* field = type.FindField(key);
        if (!field) ctx.Fail("unknown field");
        try {
            read(*field, value);
        } catch (const TemplateError&) {
            // Already carries the file, object and field; going through Fail again would add them
            // twice.
            throw;
        } catch (const std::exception& e) {
            ctx.Fail(e.what());  // a setter or hand-written reader refused the value
        }
    }
}
}  // namespace

void ComponentRegistry::Type::Read(void* object, const Json& settings, ReadContext& ctx) const {
    ForEachSetting(*this, settings, ctx, [&](const Field& field, const Json& value) {
        if (ctx.checking() && !field.check) return;  // hand-written readers run when applied
        field.apply(object, value, ctx);
    });
}

void ComponentRegistry::Type::Check(const Json& settings, ReadContext& ctx) const {
    ForEachSetting(*this, settings, ctx, [&](const Field& field, const Json& value) {
        // A field without a check, as Builder::Custom makes, passes unread, though its name must
        // still be known.
        if (field.check) field.check(value, ctx);
    });
}

ComponentRegistry::Type& ComponentRegistry::Add(std::string name, std::type_index id, Kind kind) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (auto& t : r.types) {
        if (t->id_ == id) {
            if (t->name_ != name || t->kind_ != kind)
                throw std::logic_error("type already registered as '" + t->name_ + "', not '" +
                                       name + "'");
            // The Type object itself is kept, so pointers to it stay good while the Builder
            // refills the fields.
            t->fields_.clear();
            return *t;
        }
        if (t->name_ == name) throw std::logic_error("type name '" + name + "' already registered");
    }
    // The constructor is private, so make_unique could not call it.
    r.types.push_back(std::unique_ptr<Type>(new Type(std::move(name), id, kind)));
    return *r.types.back();
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (auto& t : r.types)
        if (t->name_ == name) return t.get();
    return nullptr;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::type_index type) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (auto& t : r.types)
        if (t->id_ == type) return t.get();
    return nullptr;
}

std::string ComponentRegistry::NameOf(std::type_index type) {
    if (const Type* t = Find(type)) return t->Name();
    return ShortName(DemangleName(type.name()));
}

void ComponentRegistry::DecodeDataAsset(std::span<const std::byte> bytes, const std::string& file,
                                        std::type_index type, void* object) {
    const Type* t = Find(type);
    if (!t) throw std::logic_error("data asset type is not registered");
    const Json json = ParseJson(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
    if (!json.is_object()) throw TemplateError(file, "", "", "expected an object");
    // Read skips "type", so it is tested here, before any field of `object` is written.
    const auto named = json.find("type");
    if (named == json.end() || !named->is_string())
        throw TemplateError(file, "", "type", "expected \"" + t->Name() + "\"");
    if (named->get<std::string>() != t->Name())
        throw TemplateError(file, "", "type",
                            "is '" + named->get<std::string>() + "', expected '" + t->Name() + "'");
    // Declared outside the try so that the handler can still report through it.
    ReadContext ctx(ReadContext::Mode::Apply, file);
    ctx.SetAllowsRefs(false);
    try {
        ReadContext::FieldScope scope(ctx, t->Name());
        t->Read(object, json, ctx);
    } catch (const nlohmann::json::exception& e) {
        ctx.Fail(detail::JsonLibraryProblem(e.what()));
    }
}

}  // namespace Engine
