// A linked GPU program made from a vertex and a fragment shader body (the version line
// is added for the context), with its uniform locations looked up once by name.
// Making one only starts the work: where the driver compiles in threads of its own
// (GL_KHR_parallel_shader_compile) the programs compile side by side while the caller
// goes on loading, and the first use waits for the link. With a ProgramCache a program
// linked before is loaded from the cache instead, and one built from source is kept in it.
// Attribute slots are fixed for every program of the renderer (see Attribute), so one
// vertex layout serves them all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/gfx/Gl.h"
#include "engine/gfx/ProgramCache.h"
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

    // Starts compiling and linking (or loads from `cache`, when given and it holds the
    // program). A failure is thrown at the first use, as Engine::Exception with the
    // driver's log.
    ShaderProgram(std::string name, std::string_view vertexBody, std::string_view fragmentBody,
                  const ProgramCache* cache = nullptr);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() {
        Ready();
        glUseProgram(program_.get());
    }
    // -1 for a uniform the program does not have (the driver removed it or it is absent).
    GLint Location(const char* uniform);

    void Set(const char* uniform, const Matrix4x4& m);
    void Set(const char* uniform, const Color& c);
    void Set(const char* uniform, Vector3 v);
    void Set(const char* uniform, Vector4 v);
    void Set(const char* uniform, float v);
    void Set(const char* uniform, int v);

    const std::string& name() const { return name_; }
    // Whether it came from the cache (after the first use, or at once when it did).
    bool fromCache() const { return fromCache_; }

    // Waits for the link (done by every use); throws if it failed.
    void Ready();

private:
    std::string name_;
    Gl::Program program_;
    GLuint vertex_ = 0, fragment_ = 0;  // until the link is known
    const ProgramCache* cache_ = nullptr;
    std::uint64_t key_ = 0;
    bool ready_ = false;
    bool fromCache_ = false;
    std::string error_;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace Engine
