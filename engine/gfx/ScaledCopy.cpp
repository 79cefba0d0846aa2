#include "engine/gfx/ScaledCopy.h"

#include "engine/core/Exception.h"

namespace Engine {

namespace {

// Four corners over the whole viewport, drawn as a fan from the bottom left (the two
// triangles meet on the same diagonal as a blit's rectangle, so the interpolated
// coordinate rounds alike). The texture coordinate runs 0–1 across the quad: pixel
// centre i of n samples the source at (i + 0.5) / n of its width.
const char* const kVertex = R"(
out vec2 v_uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID ^ (gl_VertexID >> 1)) & 1), float(gl_VertexID >> 1));
    v_uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kFragment = R"(
in vec2 v_uv;
uniform sampler2D u_source;
out vec4 o_color;
void main() {
    o_color = texture(u_source, v_uv);
}
)";

}  // namespace

ScaledCopy::ScaledCopy(const ProgramCache* cache)
    : cache_(cache), vertexArray_(Gl::MakeVertexArray()) {}

void ScaledCopy::Draw(const RenderTarget& source, GLuint destination, int x0, int y0, int x1,
                      int y1) {
    if (!source.colorTexture()) throw Exception("ScaledCopy: the source must be single-sampled");
    if (x1 - x0 == source.width() && y1 - y0 == source.height()) {
        source.BlitTo(destination, x0, y0, x1, y1);  // the same size: a plain copy
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!program_)
        program_ = std::make_unique<ShaderProgram>("ScaledCopy", kVertex, kFragment, cache_);
    program_->Use();
    program_->Set("u_source", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.colorTexture());
    glBindVertexArray(vertexArray_.get());
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);  // not left where a draw into the source could read it
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace Engine
