// A linked GPU program made from a vertex and a fragment shader body (the version line
// is added for the context), with its uniform locations looked up once by name.
// Attribute slots are fixed for every program of the renderer (see Attribute), so one
// vertex layout serves them all.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/gfx/Gl.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Engine {

class ShaderProgram {
public:
    // A matrix input takes one slot per column: Model 4–7, NormalMatrix 8–10.
    enum Attribute : GLuint {
        Position = 0,
        Normal = 1,
        TexCoord = 2,
        VertexColor = 3,
        Model = 4,
        NormalMatrix = 8
    };

    // Compiles and links; a failure throws Engine::Exception with the driver's log.
    ShaderProgram(std::string name, std::string_view vertexBody, std::string_view fragmentBody);

    void Use() const { glUseProgram(program_.get()); }
    // -1 for a uniform the program does not have (the driver removed it or it is absent).
    GLint Location(const char* uniform);

    void Set(const char* uniform, const Matrix4x4& m);
    void Set(const char* uniform, const Color& c);
    void Set(const char* uniform, Vector3 v);
    void Set(const char* uniform, Vector4 v);
    void Set(const char* uniform, float v);
    void Set(const char* uniform, int v);

    const std::string& name() const { return name_; }

private:
    std::string name_;
    Gl::Program program_;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace Engine
