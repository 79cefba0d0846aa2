// A material: the shader a surface is drawn with and the values of its named properties
// — colours (RGBA, 0 … 1, above 1 for emission), floats, and textures (resource paths).
// Shared by every renderer that holds it; a renderer's `material()` makes a private copy.
// Properties are whatever the data or code set; reading one that is missing gives its
// zero value (transparent black, 0, empty path). Read from JSON:
//
//   { "shader": "Lit", "colors": { "_BaseColor": [1, 0.5, 0, 1] },
//     "floats": { "_Smoothness": 0.3 }, "textures": { "_BaseMap": "Textures/ground" } }
//
// Colours have 3 (alpha 1) or 4 components. Bad data throws Engine::Exception naming the source.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace Engine {

class Material {
public:
    explicit Material(std::string shaderName = "Lit");

    static std::shared_ptr<Material> FromJson(std::string_view json, const std::string& source);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& shaderName() const { return shaderName_; }
    void SetShaderName(std::string shader);

    // "_BaseColor", the main colour.
    Color color() const { return GetColor("_BaseColor"); }
    void SetColor(const Color& c) { SetColor("_BaseColor", c); }
    // "_BaseMap", the main texture.
    std::string mainTexture() const { return GetTexture("_BaseMap"); }
    void SetMainTexture(std::string path) { SetTexture("_BaseMap", std::move(path)); }

    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& c);
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    std::string GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::string path);
    bool HasProperty(std::string_view property) const;
    bool HasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }
    bool HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }
    bool HasTexture(std::string_view property) const { return textures_.find(property) != textures_.end(); }

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, std::string, std::less<>>& textures() const { return textures_; }

    // Bumped by every change, so a renderer can tell when to upload again.
    std::uint64_t version() const { return version_; }

private:
    std::string name_;
    std::string shaderName_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::string, std::less<>> textures_;
    std::uint64_t version_ = 0;
};

}  // namespace Engine
