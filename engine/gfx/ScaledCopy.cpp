#include "engine/gfx/ScaledCopy.h"

#include "engine/core/Exception.h"
#include "engine/gfx/GpuMesh.h"
#include "engine/gfx/Shaders.h"

namespace Engine {

namespace {
constexpr Shaders::SurfaceFeatures kBuild{false, false, true, false};
}  // namespace

ScaledCopy::ScaledCopy(const ProgramCache* cache)
    : program_(Shaders::SurfaceName(kBuild), Shaders::kSurfaceVertex,
               Shaders::SurfaceFragment(kBuild), cache),
      vertexArray_(Gl::MakeVertexArray()),
      corners_(Gl::MakeBuffer()) {
    // Four corners drawn as a fan from the bottom left (the two triangles meet on the same
    // diagonal as a blit's rectangle, so the interpolated coordinate rounds alike). The
    // texture coordinate runs 0–1 across the quad: pixel centre i of n samples the source
    // at (i + 0.5) / n of its width.
    const Vector3 facing{0, 0, 1};
    const GpuVertex corners[4] = {GpuVertex::Make({-1, -1, 0}, facing, {0, 0}, Color::white),
                                  GpuVertex::Make({1, -1, 0}, facing, {1, 0}, Color::white),
                                  GpuVertex::Make({1, 1, 0}, facing, {1, 1}, Color::white),
                                  GpuVertex::Make({-1, 1, 0}, facing, {0, 1}, Color::white)};
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, corners_.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    SetGpuVertexLayout();
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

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
    program_.Use();
    // White, unlit and unplaced: the colour is the texture's, bit for bit.
    program_.Set("u_viewProj", Matrix4x4::identity);
    program_.Set("u_baseColor", Color::white);
    program_.Set("u_emission", Color::clear);
    program_.Set("u_baseMap", 0);
    InstanceBuffer::SetIdentityPlacement();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.colorTexture());
    glBindVertexArray(vertexArray_.get());
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);  // not left where a draw into the source could read it
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace Engine
