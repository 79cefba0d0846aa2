// The renderer: draws a world's frame as the screen shows it. Each frame:
//   1. shadow pass — the first enabled directional light that casts shadows renders the
//      depth of the shadow-casting bodies into a map framed on what the main camera
//      sees of the box around every lit body (all of the box without one), turned to
//      the rectangle of least area around it; each side has as many texels as the scene
//      target shows of it, the longer at most the active preset's resolution; the map of an
//      earlier frame is kept while it is framed alike: only the texels under casters
//      that came, went or moved are drawn anew;
//   2. scene pass, per enabled camera in order of depth, into the scene target — the
//      display resolution (Screen::width() × height()) times the preset's render scale,
//      multisampled with the preset's sample count: opaque meshes (mesh renderers with
//      their filters, skinned bodies posed rigidly from their animator), then the
//      see-through ones far to near (transparent materials, line and trail ribbons,
//      particle billboards), then world-space canvases;
//   3. the scene target is resolved and scaled into the display target (display size);
//   4. UI pass — screen-space canvases over it, in sorting order.
// The display target then goes to the window (Present) or to a file (ReadScaled).
// Opaque draws are sorted by their state; bodies alike (surface, winding, mesh shape)
// go out as one instanced call, in the shadow pass by shape alone.
//
// Materials: the shader name picks the look — "Lit" (the default; unknown names draw
// lit), names containing "Unlit" draw without light, names containing "Transparent" or
// "Particle" (or "_Surface" = 1), and any whose base colour's alpha is below 1, blend by
// alpha and sort with the see-through bodies.
// Colours "_BaseColor" (white when unset), "_EmissionColor" (added), texture "_BaseMap";
// a renderer's override block wins over its materials. Sub-mesh i draws with material i
// (the last one when there are fewer).
//
// Its programs start compiling when it is made (the surface program's other builds
// when first drawn with) and are waited for at their first use; given a folder, linked programs are
// kept there between runs (ProgramCache.h). Needs a current GL context for its whole life (the
// window layer's).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/gfx/Font.h"
#include "engine/gfx/GpuMesh.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/ScaledCopy.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/gfx/TextureCache.h"
#include "engine/gfx/UiGeometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"

namespace Engine {

class Camera;
class Canvas;
class Light;
class Material;
class MaterialPropertyBlock;
class Renderer;
class World;

// What one frame cost the GPU, counted by the renderer.
struct FrameStats {
    int drawCalls = 0;        // all passes
    int shadowDrawCalls = 0;  // of which in the shadow pass (0 when the map was kept)
    int shadowTexels = 0;     // shadow-map texels drawn anew (0 when the map was kept)
    int triangles = 0;
    int cameras = 0;
    int canvases = 0;
};

class FrameRenderer {
public:
    explicit FrameRenderer(std::filesystem::path programCache = {});
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws one frame of `world` into the display target.
    void Render(World& world);

    const RenderTarget& displayTarget() const { return display_; }
    // The scene target of the last frame: size and samples in force.
    int sceneWidth() const { return sceneWidth_; }
    int sceneHeight() const { return sceneHeight_; }
    int sceneSamples() const { return sceneSamples_; }
    // The shadow map's longer side and its texels (0 when the last frame had no shadows).
    int shadowMapResolution() const {
        return shadowDrawn_ ? std::max(shadowWidth_, shadowHeight_) : 0;
    }
    int shadowMapTexels() const { return shadowDrawn_ ? shadowWidth_ * shadowHeight_ : 0; }
    const FrameStats& stats() const { return stats_; }
    // The text atlas's side in texels (it grows as glyphs need room).
    int fontAtlasSize() const { return fontAtlasSize_; }

    // The display image as drawn, opaque, top row first.
    PixelImage ReadDisplay();
    // The display image scaled to `width` × `height` (screenshots at the phone's size).
    PixelImage ReadScaled(int width, int height);
    // Scales the display image into `rect` of framebuffer `framebuffer` (0: the window),
    // black around it.
    void Present(GLuint framebuffer, int framebufferWidth, int framebufferHeight, const Rect& rect);

private:
    struct Surface;
    struct Item;
    struct LightState;
    // A rectangle of shadow-map texels, x0 ≤ x < x1, y0 ≤ y < y1.
    struct TexelRect {
        int x0, y0, x1, y1;
    };
    // One opaque sub-mesh drawn into the shadow map, where it is.
    struct ShadowCaster {
        const GpuMesh* mesh;  // valid in the frame it was gathered
        std::uint32_t shape;  // GpuMesh::shape
        int subMesh;
        Matrix4x4 model;
        TexelRect texels;  // where it can cover the map
    };

    // What a draw of the surface program uses: lit, shadowed (hard and soft lights alike),
    // a texture, fog.
    struct SurfaceFeatures {
        bool lit;
        bool shadows;
        bool textured;
        bool fog;
    };
    // The pass's values every build of the surface program is given.
    struct PassUniforms {
        Matrix4x4 viewProj = Matrix4x4::identity;
        Matrix4x4 lightViewProj = Matrix4x4::identity;
        Vector3 toLight, lightColor, ambient, cameraPos, fog, fogColor;
        float shadowBias = 0;
    };

    // The build of the surface program for `features`, made at first use; when `use`,
    // in use with the pass's values.
    ShaderProgram& SurfaceProgram(SurfaceFeatures features, bool use = true);
    Surface SurfaceOf(const Material* material, const MaterialPropertyBlock* block);
    LightState ShadowPass(const std::vector<Renderer*>& renderers,
                          const std::vector<Light*>& lights, int sceneHeight);
    void CameraPass(World& world, Camera& camera, const std::vector<Renderer*>& renderers,
                    const LightState& light, const RenderTarget& target);
    void DrawEffects(const Renderer& renderer, const Camera& camera, const Surface& surface);
    void DrawUi(Canvas& canvas, const Camera* camera, const Matrix4x4& viewProj);
    // Makes the bound atlas texture anew at the font library's size, with nothing in it.
    void SizeFontAtlas();
    // Brings the atlas texture up to the font library's changes.
    void UploadFontAtlas();
    void SetLight(const LightState& light, const Camera& camera);
    void Use(const Surface& surface, bool receiveShadows);
    void CountDraw(int indexCount, bool shadow = false);

    std::unique_ptr<ProgramCache> programs_;                   // null: programs not kept
    std::array<std::unique_ptr<ShaderProgram>, 16> surfaces_;  // by SurfaceProgram's index
    std::array<std::uint64_t, 16> surfaceUniforms_{};          // the pass values each holds
    PassUniforms pass_;
    std::uint64_t passVersion_ = 1;
    ShaderProgram depth_;
    ScaledCopy scaler_;  // the scaled copies: scene to display, display to window or file
    MeshCache meshes_;
    TextureCache textures_;
    FontLibrary fonts_;
    Gl::Texture fontAtlas_;
    int fontAtlasSize_ = 0;  // the texture's, which follows the library's when it grows
    DynamicGeometry effects_;
    InstanceBuffer instances_;
    UiGeometry ui_;

    RenderTarget display_;
    RenderTarget scene_;     // drawn into (multisampled when asked)
    RenderTarget resolved_;  // the scene's resolve when it must be scaled afterwards
    RenderTarget scaled_;    // screenshots
    Gl::Framebuffer shadowFramebuffer_;
    Gl::Texture shadowMap_;
    GLint maxTextureSize_ = 4096;  // the driver's limit, asked once
    int shadowWidth_ = 0, shadowHeight_ = 0;
    bool shadowDrawn_ = false;
    // What the map holds, kept between frames while it would be drawn the same.
    bool shadowKept_ = false;
    Matrix4x4 shadowViewProj_;
    std::vector<ShadowCaster> drawnCasters_;
    std::vector<ShadowCaster> casters_;         // this frame's, gathered (storage kept)
    std::vector<const ShadowCaster*> redrawn_;  // those drawn this frame, by rectangle
    std::vector<std::size_t> redrawnEnds_;      // where each rectangle's run ends
    std::vector<TexelRect> dirty_;              // the rectangles drawn anew this frame
    int sceneWidth_ = 0, sceneHeight_ = 0, sceneSamples_ = 0;
    FrameStats stats_;
    long long frames_ = 0;
};

}  // namespace Engine
