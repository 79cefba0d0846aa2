// The OpenGL entry points (through libepoxy on the desktop, the browser's GLES 3 /
// WebGL2 on the web) and a few helpers shared by the renderer's pieces. Everything here
// needs a current context: the window layer makes one, and nothing in the headless path
// includes this.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace Engine::Gl {

// Whether the current context is OpenGL ES (shaders then take an ES version line).
bool IsEs();
// The version line and precision statements for this context's shading language.
const char* ShaderPrelude();
// Logs the first error GL reports, naming `where` (debug aid; cheap when there is none).
void CheckError(const char* where);

// Owns one GL name and deletes it when dropped (buffers, textures, framebuffers, …).
template <void (*Delete)(GLuint)>
class Handle {
public:
    Handle() = default;
    explicit Handle(GLuint id) : id_(id) {}
    ~Handle() { Reset(); }
    Handle(Handle&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            Reset();
            id_ = other.id_;
            other.id_ = 0;
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    GLuint get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void Reset() {
        if (id_) Delete(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

void DeleteBuffer(GLuint id);
void DeleteTexture(GLuint id);
void DeleteFramebuffer(GLuint id);
void DeleteRenderbuffer(GLuint id);
void DeleteVertexArray(GLuint id);
void DeleteProgram(GLuint id);

using Buffer = Handle<DeleteBuffer>;
using Texture = Handle<DeleteTexture>;
using Framebuffer = Handle<DeleteFramebuffer>;
using Renderbuffer = Handle<DeleteRenderbuffer>;
using VertexArray = Handle<DeleteVertexArray>;
using Program = Handle<DeleteProgram>;

Buffer MakeBuffer();
Texture MakeTexture();
Framebuffer MakeFramebuffer();
Renderbuffer MakeRenderbuffer();
VertexArray MakeVertexArray();

}  // namespace Engine::Gl
