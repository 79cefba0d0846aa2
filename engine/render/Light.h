// A light: directional (shines along its object's forward axis, everywhere) or point
// (from its object's position out to `range` world units). Intensity is a plain factor.
#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace Engine {

class Light : public Component {
public:
    enum class Type { Directional, Point };
    enum class Shadows { None, Hard, Soft };

    Type type() const { return type_; }
    void SetType(Type type) { type_ = type; }
    Color color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float intensity() const { return intensity_; }
    void SetIntensity(float i) { intensity_ = i; }
    float range() const { return range_; }
    void SetRange(float r) { range_ = r; }
    Shadows shadows() const { return shadows_; }
    void SetShadows(Shadows s) { shadows_ = s; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Type type_ = Type::Directional;
    Color color_ = Color::white;
    float intensity_ = 1;
    float range_ = 10;
    Shadows shadows_ = Shadows::Soft;
};

}  // namespace Engine
