/*
 * Builds a GPU program in two stages, so that several can compile at once. The constructor either
 * loads a cached binary or issues the compile and link commands without asking for their result.
 * Ready, reached through Use, Location and the Set overloads, collects the result: it records
 * success in ready_ or the message in error_, releases the shader objects and stores a program
 * built from source in the cache. The Set overloads write to the program currently in use, so Use
 * has to come before them.
 */
#include "engine/gfx/ShaderProgram.h"

#include <vector>

#include "engine/core/Exception.h"

namespace Engine {

namespace {

// Lets the driver compile on threads of its own, once per process, where it can.
void AskForParallelCompiles() {
#ifndef __EMSCRIPTEN__
    // The initialiser of a static local runs once, even with several threads; the value itself
    // serves only to trigger it.
    static const bool asked = [] {
        if (epoxy_has_gl_extension("GL_KHR_parallel_shader_compile"))
            glMaxShaderCompilerThreadsKHR(0xFFFFFFFFu);  // as many as it likes
        return true;
    }();
    (void)asked;
#endif
}

// Does not query the compile status, because that would wait for the compiler and undo the
// parallel start.
GLuint StartCompile(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The compile log of `shader` if it failed, else empty.
std::string CompileError(GLuint shader) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character, so that data() is a valid empty string when the driver gives
    // no log.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.data();
}

}  // namespace

ShaderProgram::ShaderProgram(std::string name, std::string_view vertexBody,
                             std::string_view fragmentBody, const ProgramCache* cache)
    : name_(std::move(name)), cache_(cache) {
    const std::string prelude = Gl::ShaderPrelude();
    const std::string vertexSource = prelude + std::string(vertexBody);
    const std::string fragmentSource = prelude + std::string(fragmentBody);
    program_ = Gl::Program(glCreateProgram());
    const GLuint id = program_.get();
    if (cache_) {
        // The key is made from the full sources, prelude included, so the same bodies under
        // another prelude are hashed as different text.
        key_ = ProgramCache::KeyOf(vertexSource, fragmentSource);
        if (cache_->Load(id, name_, key_)) {
            // With ready_ set, Ready returns before it touches the shader handles, which stay 0 on
            // this path.
            fromCache_ = ready_ = true;
            return;
        }
    }
    AskForParallelCompiles();
    vertex_ = StartCompile(GL_VERTEX_SHADER, vertexSource);
    fragment_ = StartCompile(GL_FRAGMENT_SHADER, fragmentSource);
    glAttachShader(id, vertex_);
    glAttachShader(id, fragment_);
    // Attribute slots take effect at the next link, so they are bound before it. Binding a name
    // the shader lacks is no error, which lets one list serve every program.
    glBindAttribLocation(id, Position, "a_position");
    glBindAttribLocation(id, Normal, "a_normal");
    glBindAttribLocation(id, TexCoord, "a_uv");
    glBindAttribLocation(id, VertexColor, "a_color");
    glBindAttribLocation(id, Model, "a_model");
    glBindAttribLocation(id, NormalMatrix, "a_normalMatrix");
#ifndef __EMSCRIPTEN__
    // Has to be set before linking to tell the driver that the binary will be fetched.
    if (cache_) glProgramParameteri(id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glLinkProgram(id);
}

ShaderProgram::~ShaderProgram() {
    // Non-zero only if Ready never collected the result of a build from source.
    if (vertex_) glDeleteShader(vertex_);
    if (fragment_) glDeleteShader(fragment_);
}

void ShaderProgram::Ready() {
    if (ready_) return;
    // A failed program keeps its message, so each later use throws it again without querying
    // shaders that are already deleted.
    if (!error_.empty()) throw Exception(error_);
    const GLuint id = program_.get();
    GLint ok = 0;
    // This query waits until the link has finished.
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        // A shader that failed to compile also makes the link fail, so the compile logs are looked
        // at first, as they are nearer the cause.
        if (std::string log = CompileError(vertex_); !log.empty())
            error_ = "shader " + name_ + " (vertex) does not compile: " + log;
        else if (log = CompileError(fragment_); !log.empty())
            error_ = "shader " + name_ + " (fragment) does not compile: " + log;
        else {
            GLint length = 0;
            glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
            std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1));
            glGetProgramInfoLog(id, length, nullptr, text.data());
            error_ = "shader " + name_ + " does not link: " + text.data();
        }
    }
    glDetachShader(id, vertex_);
    glDetachShader(id, fragment_);
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
    // Zeroed so that the destructor does not delete them a second time.
    vertex_ = fragment_ = 0;
    if (!error_.empty()) throw Exception(error_);
    ready_ = true;
    if (cache_) cache_->Store(id, name_, key_);
}

GLint ShaderProgram::Location(const char* uniform) {
    Ready();
    auto it = locations_.find(uniform);
    // A location of -1 is remembered too; glUniform calls silently ignore it, so setting an absent
    // uniform does nothing.
    if (it == locations_.end())
        it = locations_.emplace(uniform, glGetUniformLocation(program_.get(), uniform)).first;
    return it->second;
}

void ShaderProgram::Set(const char* uniform, const Matrix4x4& m) {
    // GL_FALSE sends the matrix untransposed, so m.m has to be in column-major order.
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, m.m);
}
void ShaderProgram::Set(const char* uniform, const Color& c) {
    glUniform4f(Location(uniform), c.r, c.g, c.b, c.a);
}
void ShaderProgram::Set(const char* uniform, Vector3 v) {
    glUniform3f(Location(uniform), v.x, v.y, v.z);
}
void ShaderProgram::Set(const char* uniform, Vector4 v) {
    glUniform4f(Location(uniform), v.x, v.y, v.z, v.w);
}
void ShaderProgram::Set(const char* uniform, float v) {
    glUniform1f(Location(uniform), v);
}
void ShaderProgram::Set(const char* uniform, int v) {
    // Also sets samplers, whose value is a texture unit: ScaledCopy passes 0 for GL_TEXTURE0.
    glUniform1i(Location(uniform), v);
}

}  // namespace Engine
