/*
 * Thin layer over raw GL: tells GLES from desktop GL, picks the shader header to match, logs
 * errors, and makes and deletes single objects by id in the current context.
 */
#include "engine/gfx/Gl.h"

#include <fmt/core.h>

#include "engine/core/Debug.h"

namespace Engine::Gl {

bool IsEs() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return !epoxy_is_desktop_gl();
#endif
}

// Must open the shader source, since only blanks and comments may precede #version. GLSL ES has no
// default precision for sampler2DShadow, nor for float in fragment shaders.
const char* ShaderPrelude() {
    // The same shader bodies serve desktop GL 3.3 core and GLES 3.
    return IsEs() ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                  : "#version 330 core\n";
}

void CheckError(const char* where) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    Debug::LogError(fmt::format("GL error 0x{:04x} at {}", error, where));
    // Each glGetError call clears one flag; any left set would be blamed on the next check's
    // `where`.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// GL ignores id 0, here and in the deleters below.
void DeleteBuffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
void DeleteTexture(GLuint id) {
    glDeleteTextures(1, &id);
}
void DeleteFramebuffer(GLuint id) {
    glDeleteFramebuffers(1, &id);
}
void DeleteRenderbuffer(GLuint id) {
    glDeleteRenderbuffers(1, &id);
}
void DeleteVertexArray(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
void DeleteProgram(GLuint id) {
    glDeleteProgram(id);
}

Buffer MakeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}
Texture MakeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return Texture(id);
}
Framebuffer MakeFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return Framebuffer(id);
}
Renderbuffer MakeRenderbuffer() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return Renderbuffer(id);
}
VertexArray MakeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}

}  // namespace Engine::Gl
