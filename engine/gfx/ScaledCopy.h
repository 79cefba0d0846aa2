// Copies a single-sampled render target's colour into a rectangle of another
// framebuffer, scaled with linear filtering, by drawing one textured quad with a small
// program of its own. Each pixel of the rectangle samples the source at its own centre
// mapped into the source (texel centres line up as in a framebuffer blit), so the
// pixels are those a linear blit gives. A software driver builds a blit's internal
// shader afresh in every process; this program is compiled once and kept in the
// program cache like the renderer's others. It is made at the first scaled copy: an
// offscreen run that takes no screenshot never needs it (and a program is kept in the
// cache only once it has been drawn with). Needs a current GL context for its life.
#pragma once

#include <memory>

#include "engine/gfx/Gl.h"
#include "engine/gfx/ProgramCache.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/ShaderProgram.h"

namespace Engine {

class ScaledCopy {
public:
    // The program comes from `cache`, when given, or is compiled at the first scaled copy.
    explicit ScaledCopy(const ProgramCache* cache = nullptr);

    // Draws `source` (single-sampled, else Engine::Exception) over the rectangle
    // (x0, y0)–(x1, y1) of framebuffer `destination` (0 is the window); a rectangle of
    // the source's own size is copied as it is. Leaves no depth test, blending, culling
    // or scissor on and the framebuffer 0 bound.
    void Draw(const RenderTarget& source, GLuint destination, int x0, int y0, int x1, int y1);
    void Draw(const RenderTarget& source, const RenderTarget& destination) {
        Draw(source, destination.framebuffer(), 0, 0, destination.width(), destination.height());
    }

private:
    const ProgramCache* cache_;
    std::unique_ptr<ShaderProgram> program_;  // made at the first scaled copy
    Gl::VertexArray vertexArray_;  // no attributes: the corners come from the vertex index
};

}  // namespace Engine
