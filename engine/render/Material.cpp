/*
 * Builds materials from JSON text and stores their colours, floats and texture paths by property
 * name. FromJson validates each value, then passes it through the same setters that other code
 * uses. Those setters raise version_, so a holder of an earlier number can tell that the material
 * was written to since. Getters return a default for a missing name instead of failing.
 */
#include "engine/render/Material.h"

#include <cmath>
#include <limits>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "engine/core/Exception.h"
#include "engine/core/JsonText.h"

namespace Engine {

namespace {

using Json = nlohmann::json;

// Puts source and the place of the error into every message; as it never returns, callers can use
// the checked value straight after it.
[[noreturn]] void Fail(const std::string& source, const std::string& where,
                       const std::string& what) {
    throw Exception(fmt::format("material '{}': {}: {}", source, where, what));
}

// Finite, and finite still once stored as a float.
bool FitsFloat(double d) {
    // NaN fails this comparison too, and 1e39, a valid double, is refused because it exceeds the
    // float range.
    return std::abs(d) <= std::numeric_limits<float>::max();
}

Color ReadColor(const Json& v, const std::string& source, const std::string& where) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        Fail(source, where, "a colour is 3 or 4 numbers");
    // Alpha stays 1 when only three numbers are given.
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The type test must come first, as get<double>() throws the JSON library's own error on a
        // non-number.
        if (!v[i].is_number() || !FitsFloat(v[i].get<double>()))
            Fail(source, where, "a colour is 3 or 4 numbers");
        c[i] = v[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
}

const Json* Section(const Json& root, const char* key, const std::string& source) {
    auto it = root.find(key);
    // An absent section is allowed and gives null; one of the wrong type is an error. The pointer
    // returned refers into root, so it is valid only while root lives.
    if (it == root.end()) return nullptr;
    if (!it->is_object()) Fail(source, key, "must be an object of named values");
    return &*it;
}

}  // namespace

Material::Material(std::string shaderName) : shaderName_(std::move(shaderName)) {}

std::shared_ptr<Material> Material::FromJson(std::string_view text, const std::string& source) {
    Json root;
    try {
        root = ParseJsonText(text);
    } catch (const JsonTextError& e) {
        // Rethrown through Fail so that syntax errors read like the others and name the source.
        Fail(source, "JSON", e.what());
    }
    if (!root.is_object()) Fail(source, "root", "must be an object");
    std::string shader = "Lit";
    if (auto it = root.find("shader"); it != root.end()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty())
            Fail(source, "shader", "must be a non-empty string");
        shader = it->get<std::string>();
    }
    auto material = std::make_shared<Material>(shader);
    material->SetName(source);
    // Sections are optional and read in turn; a bad value in any of them throws, which discards
    // the partly filled material.
    if (const Json* colors = Section(root, "colors", source))
        for (auto& [key, value] : colors->items())
            material->SetColor(key, ReadColor(value, source, "colors." + key));
    if (const Json* floats = Section(root, "floats", source))
        for (auto& [key, value] : floats->items()) {
            if (!value.is_number() || !FitsFloat(value.get<double>()))
                Fail(source, "floats." + key, "must be a number");
            material->SetFloat(key, value.get<float>());
        }
    if (const Json* textures = Section(root, "textures", source))
        for (auto& [key, value] : textures->items()) {
            if (!value.is_string()) Fail(source, "textures." + key, "must be a resource path");
            material->SetTexture(key, value.get<std::string>());
        }
    return material;
}

void Material::SetShaderName(std::string shader) {
    if (shader.empty()) throw Exception("a material needs a shader name");
    shaderName_ = std::move(shader);
    // Raised on every call, even when the name is unchanged.
    ++version_;
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    // A missing name and a stored default colour look the same here; HasColor tells them apart.
    return it == colors_.end() ? Color() : it->second;
}

void Material::SetColor(std::string_view property, const Color& c) {
    // Looked up by view first, so a key string is built only for a new name.
    auto it = colors_.find(property);
    if (it == colors_.end())
        colors_.emplace(std::string(property), c);
    else
        it->second = c;
    ++version_;
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it == floats_.end())
        floats_.emplace(std::string(property), value);
    else
        it->second = value;
    ++version_;
}

std::string Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? std::string() : it->second;
}

void Material::SetTexture(std::string_view property, std::string path) {
    auto it = textures_.find(property);
    if (it == textures_.end())
        textures_.emplace(std::string(property), std::move(path));
    else
        it->second = std::move(path);
    ++version_;
}

bool Material::HasProperty(std::string_view property) const {
    // Each kind has its own map, so one name can hold a colour, a float and a texture at once.
    return HasColor(property) || HasFloat(property) || HasTexture(property);
}

}  // namespace Engine
