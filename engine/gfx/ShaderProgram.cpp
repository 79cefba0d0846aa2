#include "engine/gfx/ShaderProgram.h"

#include <vector>

#include "engine/core/Exception.h"

namespace Engine {

namespace {

GLuint Compile(GLenum kind, std::string_view body, const std::string& name) {
    const std::string source = std::string(Gl::ShaderPrelude()) + std::string(body);
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw Exception("shader " + name +
                        (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                        " does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string name, std::string_view vertexBody,
                             std::string_view fragmentBody)
    : name_(std::move(name)) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, name_);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, name_);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    program_ = Gl::Program(glCreateProgram());
    const GLuint id = program_.get();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glBindAttribLocation(id, Position, "a_position");
    glBindAttribLocation(id, Normal, "a_normal");
    glBindAttribLocation(id, TexCoord, "a_uv");
    glBindAttribLocation(id, VertexColor, "a_color");
    glBindAttribLocation(id, Model, "a_model");
    glBindAttribLocation(id, NormalMatrix, "a_normalMatrix");
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetProgramInfoLog(id, length, nullptr, log.data());
        throw Exception("shader " + name_ + " does not link: " + log.data());
    }
}

GLint ShaderProgram::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it == locations_.end())
        it = locations_.emplace(uniform, glGetUniformLocation(program_.get(), uniform)).first;
    return it->second;
}

void ShaderProgram::Set(const char* uniform, const Matrix4x4& m) {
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
    glUniform1i(Location(uniform), v);
}

}  // namespace Engine
