// Copies a single-sampled render target's colour into a rectangle of another
// framebuffer, scaled with linear filtering, by drawing one textured quad. Each pixel of
// the rectangle samples the source at its own centre mapped into the source (texel
// centres line up as in a framebuffer blit), so the pixels are those a linear blit
// gives. A software driver builds a blit's internal shader afresh in every process; the
// quad is drawn with the surface program's unlit textured build instead (the one the UI
// draws with, white and unplaced here), kept in the program cache like the others. That
// driver also builds its triangle set-up once for each set of fragment inputs in use:
// the UI's build shares it, where a program of its own cost the first frame one more
// (about 5 ms). Needs a current GL context for its life.
#pragma once

#include "engine/gfx/Gl.h"
#include "engine/gfx/ProgramCache.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/ShaderProgram.h"

namespace Engine {

class ScaledCopy {
public:
    // Starts compiling (or loads from `cache`, when given).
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
    ShaderProgram program_;
    Gl::VertexArray vertexArray_;
    Gl::Buffer corners_;  // the quad over the whole viewport, in the meshes' vertex layout
};

}  // namespace Engine
