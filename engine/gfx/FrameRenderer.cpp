#include "engine/gfx/FrameRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Screen.h"
#include "engine/gfx/CharacterPose.h"
#include "engine/gfx/Shaders.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

struct FrameRenderer::Surface {
    Color base = Color::white;
    Color emission = Color::clear;
    GLuint texture = 0;  // 0: untextured
    bool lit = true;
    bool transparent = false;
};

struct FrameRenderer::LightState {
    bool present = false;
    Vector3 toLight = Vector3::up;
    Color color = Color::black;
    Matrix4x4 viewProj = Matrix4x4::identity;
    float bias = 0;
};

struct FrameRenderer::Item {
    const Renderer* renderer = nullptr;
    const GpuMesh* mesh = nullptr;  // null for ribbons and particles
    int subMesh = 0;
    Matrix4x4 model = Matrix4x4::identity;
    Surface surface;
    float distance = 0;
    int instance = 0;  // its placement in instances_
};

namespace {

// The font atlas's coverage as (white, coverage) pairs, for a luminance-alpha texture.
std::vector<unsigned char> WhiteWithAlpha(const std::vector<unsigned char>& coverage) {
    std::vector<unsigned char> out(coverage.size() * 2, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) out[2 * i + 1] = coverage[i];
    return out;
}

bool Contains(const std::string& s, const char* word) {
    return s.find(word) != std::string::npos;
}

// The six planes of a view-projection's frustum (x·n + d ≥ 0 inside).
struct Frustum {
    Vector4 planes[6];

    explicit Frustum(const Matrix4x4& m) {
        const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
        planes[0] = r3 + r0, planes[1] = r3 - r0, planes[2] = r3 + r1;
        planes[3] = r3 - r1, planes[4] = r3 + r2, planes[5] = r3 - r2;
    }
    bool Sees(const Bounds& b) const {
        for (const Vector4& p : planes) {
            const Vector3 far{b.center.x + (p.x >= 0 ? b.extents.x : -b.extents.x),
                              b.center.y + (p.y >= 0 ? b.extents.y : -b.extents.y),
                              b.center.z + (p.z >= 0 ? b.extents.z : -b.extents.z)};
            if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
        }
        return true;
    }
};

// At most: the corners of either solid, and where each of the 12 edges of either
// crosses one of the 6 faces of the other.
constexpr std::size_t kMostSeenCorners = 8 + 8 + 12 * 6 + 12 * 6;

// The corners of the solid both in `box` and in what `camera` sees (none when they do
// not meet): corners of either inside the other, and where the edges of either cross
// the other's faces.
std::size_t SeenPart(const Bounds& box, const Camera& camera,
                     std::array<Vector3, kMostSeenCorners>& out) {
    std::array<Vector3, 8> view, solid;
    for (int i = 0; i < 8; ++i) {
        view[i] =
            camera.ViewportToWorldPoint({i & 1 ? 1.0f : 0.0f, i & 2 ? 1.0f : 0.0f,
                                         i & 4 ? camera.farClipPlane() : camera.nearClipPlane()});
        solid[i] = {i & 1 ? box.max().x : box.min().x, i & 2 ? box.max().y : box.min().y,
                    i & 4 ? box.max().z : box.min().z};
    }
    const Frustum frustum(camera.projectionMatrix() * camera.worldToCameraMatrix());
    // Planes as (n, d), n·p + d ≥ 0 inside; a little slack for the crossing points.
    std::array<Vector4, 6> boxPlanes;
    for (int k = 0; k < 3; ++k) {
        Vector4 low{}, high{};
        low[k] = 1, low.w = -box.min()[k];
        high[k] = -1, high.w = box.max()[k];
        boxPlanes[2 * k] = low, boxPlanes[2 * k + 1] = high;
    }
    const float slack = 1e-4f * (1 + box.extents.magnitude());
    auto inside = [&](const Vector3& p, const auto& planes) {
        for (const Vector4& q : planes) {
            const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
            if (q.x * p.x + q.y * p.y + q.z * p.z + q.w < -slack * n) return false;
        }
        return true;
    };
    auto inBoth = [&](const Vector3& p) {
        return inside(p, frustum.planes) && inside(p, boxPlanes);
    };
    std::size_t count = 0;
    for (const auto* corners : {&view, &solid})
        for (const Vector3& c : *corners)
            if (inBoth(c)) out[count++] = c;
    auto cross = [&](const std::array<Vector3, 8>& corners, const auto& planes) {
        for (int i = 0; i < 8; ++i)
            for (int bit : {1, 2, 4}) {
                if (i & bit) continue;
                const Vector3 a = corners[static_cast<std::size_t>(i)];
                const Vector3 b = corners[static_cast<std::size_t>(i | bit)];
                for (const Vector4& q : planes) {
                    const float da = q.x * a.x + q.y * a.y + q.z * a.z + q.w;
                    const float db = q.x * b.x + q.y * b.y + q.z * b.z + q.w;
                    if ((da < 0) == (db < 0)) continue;
                    const Vector3 p = a + (b - a) * (da / (da - db));
                    if (inBoth(p)) out[count++] = p;
                }
            }
    };
    cross(view, boxPlanes);
    cross(solid, frustum.planes);
    return count;
}

// Of the rectangles around `points` seen along `forward`, one of least area has a side
// along a side of their convex hull: the direction (across `forward`) of such a side, or
// `start` (a unit vector across `forward`) unless another is smaller by more than 1 %.
Vector3 TightestSide(std::span<const Vector3> points, const Vector3& forward,
                     const Vector3& start) {
    if (points.size() < 3) return start;
    const Vector3 other = Vector3::Cross(forward, start);
    std::array<Vector2, kMostSeenCorners> flat;
    const std::size_t n = std::min(points.size(), flat.size());
    for (std::size_t i = 0; i < n; ++i)
        flat[i] = {Vector3::Dot(points[i], start), Vector3::Dot(points[i], other)};
    std::sort(
        flat.begin(), flat.begin() + static_cast<std::ptrdiff_t>(n),
        [](const Vector2& a, const Vector2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // The hull, counter-clockwise (both chains of the monotone walk).
    std::array<Vector2, 2 * kMostSeenCorners> hull;
    std::size_t h = 0;
    auto turn = [](const Vector2& o, const Vector2& a, const Vector2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    for (std::size_t i = 0; i < n; ++i) {
        while (h >= 2 && turn(hull[h - 2], hull[h - 1], flat[i]) <= 0) --h;
        hull[h++] = flat[i];
    }
    for (std::size_t i = n - 1, lower = h + 1; i-- > 0;) {
        while (h >= lower && turn(hull[h - 2], hull[h - 1], flat[i]) <= 0) --h;
        hull[h++] = flat[i];
    }
    if (h < 4) return start;  // fewer than three corners: no area
    --h;                      // the last is the first again
    auto area = [&](const Vector2& e) {
        float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        for (std::size_t i = 0; i < h; ++i) {
            const float x = hull[i].x * e.x + hull[i].y * e.y;
            const float y = hull[i].y * e.x - hull[i].x * e.y;
            if (i == 0) x0 = x1 = x, y0 = y1 = y;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        return (x1 - x0) * (y1 - y0);
    };
    Vector2 best{1, 0};
    float least = area(best) * 0.99f;
    for (std::size_t i = 0; i < h; ++i) {
        const Vector2 d{hull[i + 1].x - hull[i].x, hull[i + 1].y - hull[i].y};
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length <= 1e-6f) continue;
        const Vector2 e{d.x / length, d.y / length};
        if (const float a = area(e); a < least) least = a, best = e;
    }
    return (start * best.x + other * best.y).normalized();
}

// The mesh a renderer draws and where, or null when it draws none.
const std::shared_ptr<Mesh>* MeshOf(const Renderer& r, Matrix4x4& model) {
    if (dynamic_cast<const MeshRenderer*>(&r)) {
        const auto* filter = r.gameObject().GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh()) return nullptr;
        model = r.transform().localToWorldMatrix();
        return &filter->sharedMesh();
    }
    if (const auto* body = dynamic_cast<const SkinnedMeshRenderer*>(&r)) {
        if (!body->sharedMesh()) return nullptr;
        model = r.transform().localToWorldMatrix();
        if (const auto* animator = r.gameObject().GetComponentInParent<Animator>();
            animator && animator->isActiveAndEnabled())
            model = model * CharacterPose(animator->GetCurrentAnimatorStateInfo(0));
        return &body->sharedMesh();
    }
    return nullptr;
}

const Material* MaterialFor(const Renderer& r, int subMesh) {
    const auto& materials = r.sharedMaterials();
    if (materials.empty()) return nullptr;
    return materials[std::min<std::size_t>(static_cast<std::size_t>(subMesh), materials.size() - 1)]
        .get();
}

// A flat strip through `points` that faces the camera everywhere.
void AddRibbon(DynamicGeometry& g, std::span<const Vector3> points, std::span<const float> widths,
               std::span<const Color> colors, const Camera& camera) {
    const std::size_t n = points.size();
    if (n < 2) return;
    const Vector3 eye = camera.transform().position();
    const Vector3 forward = camera.transform().forward();
    Vector3 lastSide = camera.transform().right();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 ahead = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        const Vector3 view = camera.orthographic() ? -forward : eye - points[i];
        Vector3 side = Vector3::Cross(ahead, view);
        if (side.sqrMagnitude() > 1e-12f) lastSide = side.normalized();
        const Vector3 half = lastSide * (widths[i] * 0.5f);
        const float v = static_cast<float>(i) / static_cast<float>(n - 1);
        g.vertices.push_back(GpuVertex::Make(points[i] - half, Vector3::zero, {0, v}, colors[i]));
        g.vertices.push_back(GpuVertex::Make(points[i] + half, Vector3::zero, {1, v}, colors[i]));
        if (i > 0) {
            const auto b = static_cast<std::uint32_t>(g.vertices.size() - 4);
            for (std::uint32_t k : {0u, 2u, 3u, 0u, 3u, 1u}) g.indices.push_back(b + k);
        }
    }
}

}  // namespace

FrameRenderer::FrameRenderer(std::filesystem::path programCache)
    : programs_(programCache.empty() ? nullptr
                                     : std::make_unique<ProgramCache>(std::move(programCache))),
      depth_("Depth", Shaders::kDepthVertex, Shaders::kDepthFragment, programs_.get()),
      scaler_(programs_.get()) {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    fontAtlas_ = Gl::MakeTexture();
    glBindTexture(GL_TEXTURE_2D, fontAtlas_.get());
    // WebGL2 has no texture swizzle: there the atlas is white with its coverage as alpha,
    // which every shader reads like a tinted picture. Its pixels come with the glyphs: only
    // theirs are ever sampled (FontLibrary's patches), so it is never cleared.
    SizeFontAtlas();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Coverage reads as white with that alpha, so glyphs draw like any tinted picture.
    if (!Gl::IsEs()) {
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        for (int i = 0; i < 4; ++i)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
    }
    // The builds most frames draw with start compiling now, beside the loading; the
    // others are made when first drawn with.
    for (const SurfaceFeatures f :
         {SurfaceFeatures{true, true, false, false}, SurfaceFeatures{false, false, false, false},
          SurfaceFeatures{false, false, true, false}})
        SurfaceProgram(f, false);
    Gl::CheckError("FrameRenderer setup");
}

ShaderProgram& FrameRenderer::SurfaceProgram(SurfaceFeatures f, bool use) {
    if (!f.lit) f.shadows = false;
    const auto index = static_cast<std::size_t>((f.lit ? 1 : 0) + 2 * f.shadows +
                                                4 * (f.textured ? 1 : 0) + 8 * (f.fog ? 1 : 0));
    std::unique_ptr<ShaderProgram>& program = surfaces_[index];
    if (!program) {
        const std::string name = std::string("Surface") + (f.lit ? "-lit" : "-unlit") +
                                 (f.shadows ? "-shadowed" : "") + (f.textured ? "-textured" : "") +
                                 (f.fog ? "-fog" : "");
        const std::string source = "#define LIT " + std::to_string(f.lit ? 1 : 0) +
                                   "\n#define SHADOWS " + std::to_string(f.shadows ? 1 : 0) +
                                   "\n#define TEXTURED " + std::to_string(f.textured ? 1 : 0) +
                                   "\n#define FOG " + std::to_string(f.fog ? 1 : 0) + "\n" +
                                   Shaders::kSurfaceFragment;
        program =
            std::make_unique<ShaderProgram>(name, Shaders::kSurfaceVertex, source, programs_.get());
    }
    if (!use) return *program;
    program->Use();
    // Each build holds its own copy of the pass's values: given when it is next used.
    if (surfaceUniforms_[index] != passVersion_) {
        surfaceUniforms_[index] = passVersion_;
        program->Set("u_viewProj", pass_.viewProj);
        program->Set("u_lightViewProj", pass_.lightViewProj);
        program->Set("u_toLight", pass_.toLight);
        program->Set("u_lightColor", pass_.lightColor);
        program->Set("u_ambient", pass_.ambient);
        program->Set("u_cameraPos", pass_.cameraPos);
        program->Set("u_fog", pass_.fog);
        program->Set("u_fogColor", pass_.fogColor);
        program->Set("u_shadowBias", pass_.shadowBias);
        program->Set("u_baseMap", 0);
        program->Set("u_shadowMap", 1);
    }
    return *program;
}

FrameRenderer::~FrameRenderer() {
    // A build started but never drawn with may still be compiling on the driver's
    // threads: its end is waited for, so the driver does not drop it half made.
    for (auto& program : surfaces_) {
        if (!program) continue;
        try {
            program->Ready();
        } catch (const std::exception&) {
            // A build that does not compile is reported where it is drawn with.
        }
    }
}

void FrameRenderer::CountDraw(int indexCount, bool shadow) {
    ++stats_.drawCalls;
    if (shadow) ++stats_.shadowDrawCalls;
    stats_.triangles += indexCount / 3;
}

FrameRenderer::Surface FrameRenderer::SurfaceOf(const Material* material,
                                                const MaterialPropertyBlock* block) {
    Surface s;
    if (material) {
        const std::string& shader = material->shaderName();
        s.lit = !Contains(shader, "Unlit");
        s.transparent = Contains(shader, "Transparent") || Contains(shader, "Particle") ||
                        material->GetFloat("_Surface") == 1.0f;
        if (material->HasColor("_BaseColor"))
            s.base = material->GetColor("_BaseColor");
        else if (material->HasColor("_Color"))
            s.base = material->GetColor("_Color");
        if (material->HasColor("_EmissionColor")) s.emission = material->GetColor("_EmissionColor");
        std::string texture = material->GetTexture("_BaseMap");
        if (texture.empty()) texture = material->GetTexture("_MainTex");
        s.texture = textures_.Get(texture);
    }
    if (block && !block->isEmpty()) {
        if (block->HasColor("_BaseColor"))
            s.base = block->GetColor("_BaseColor");
        else if (block->HasColor("_Color"))
            s.base = block->GetColor("_Color");
        if (block->HasColor("_EmissionColor")) s.emission = block->GetColor("_EmissionColor");
    }
    // A see-through colour blends whatever the shader's name (fades through overrides too).
    if (s.base.a < 0.999f) s.transparent = true;
    return s;
}

void FrameRenderer::Use(const Surface& surface, bool receiveShadows) {
    const bool shadows = receiveShadows && surface.lit && shadowDrawn_;
    ShaderProgram& program =
        SurfaceProgram({surface.lit, shadows, surface.texture != 0, RenderSettings::fog()});
    program.Set("u_baseColor", surface.base);
    program.Set("u_emission", surface.emission);
    if (surface.texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, surface.texture);
    }
}

FrameRenderer::LightState FrameRenderer::ShadowPass(const std::vector<Renderer*>& renderers,
                                                    const std::vector<Light*>& lights,
                                                    int sceneHeight) {
    LightState state;
    shadowDrawn_ = false;
    const Light* light = nullptr;
    for (const Light* l : lights)
        if (l->type() == Light::Type::Directional) {
            light = l;
            break;
        }
    if (!light) return state;
    state.present = true;
    state.toLight = -light->transform().forward();
    state.color = light->color() * light->intensity();
    if (light->shadows() == Light::Shadows::None) return state;

    // Frame the map on everything drawn lit, so every receiver lies inside it.
    bool any = false;
    Bounds box;
    for (const Renderer* r : renderers) {
        Matrix4x4 model;
        if (!MeshOf(*r, model)) continue;
        const Bounds b = r->bounds();
        if (!any)
            box = b;
        else
            box.Encapsulate(b);
        any = true;
    }
    if (!any) return state;

    // The map covers what the main camera sees of the lit bodies' box, as the light sees
    // it (a rectangle around that part's corners across the light), so its texels are
    // spent where they show; its depth reaches back over the whole box, so casters
    // outside the view still throw their shadows in.
    const Camera* camera = Camera::main();
    // Turned about the light's direction so that the seen part fills the map as
    // closely as a rectangle can (the camera's right along the map's rows unless
    // another turn takes less area).
    const Vector3 forward = light->transform().forward();
    Vector3 across = light->transform().right();
    if (camera) {
        const Vector3 right = camera->transform().right();
        const Vector3 flat = right - forward * Vector3::Dot(right, forward);
        if (flat.sqrMagnitude() > 1e-6f) across = flat.normalized();
    }
    std::array<Vector3, kMostSeenCorners> seen;
    const std::size_t seenCount = camera ? SeenPart(box, *camera, seen) : 0;
    across = TightestSide(std::span<const Vector3>(seen.data(), seenCount), forward, across);
    const Vector3 upward = Vector3::Cross(forward, across);
    Bounds focus = box;
    float left = 0, right = 0, bottom = 0, top = 0;
    auto widen = [&](const Vector3& p) {
        const float x = Vector3::Dot(p - box.center, across);
        const float y = Vector3::Dot(p - box.center, upward);
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
    };
    if (seenCount > 0) {
        focus = Bounds(seen[0], Vector3::zero);
        for (std::size_t i = 1; i < seenCount; ++i) focus.Encapsulate(seen[i]);
        left = right = Vector3::Dot(seen[0] - box.center, across);
        bottom = top = Vector3::Dot(seen[0] - box.center, upward);
        for (std::size_t i = 0; i < seenCount; ++i) widen(seen[i]);
    }
    float nearest = 0, farthest = 0;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{i & 1 ? box.max().x : box.min().x, i & 2 ? box.max().y : box.min().y,
                             i & 4 ? box.max().z : box.min().z};
        if (seenCount == 0) widen(corner);
        const float t = Vector3::Dot(corner - box.center, forward);
        nearest = std::min(nearest, t);
        farthest = std::max(farthest, t);
    }
    const float halfWide = std::max((right - left) * 0.5f, 0.25f);
    const float halfTall = std::max((top - bottom) * 0.5f, 0.25f);
    const Vector3 middle =
        box.center + across * ((left + right) * 0.5f) + upward * ((bottom + top) * 0.5f);
    // Each side no finer than the scene shows it (in the main camera's pixels there:
    // more texels would not show), and the longer no longer than the preset's
    // resolution. Rounded up to a multiple of 64, so the map is not made anew for
    // every small change of the frame.
    const auto& preset = QualitySettings::activePreset();
    const int most = preset ? preset->mainLightShadowmapResolution() : 2048;
    float perUnit = 0;  // the scene's pixels per unit of the map's area
    if (camera) {
        float unitsTall = 2 * camera->orthographicSize();
        if (!camera->orthographic()) {
            const float distance =
                std::max(Vector3::Dot(focus.center - camera->transform().position(),
                                      camera->transform().forward()),
                         camera->nearClipPlane());
            unitsTall = 2 * distance * std::tan(camera->fieldOfView() * 0.5f * Mathf::Deg2Rad);
        }
        const float pixelsTall = static_cast<float>(sceneHeight) * camera->rect().height;
        if (unitsTall > 0 && pixelsTall > 0) perUnit = pixelsTall / unitsTall;
    }
    const float longest = std::max(halfWide, halfTall);
    auto sideFor = [&](float half) {
        // The preset's share of the longer side, then what the scene shows of it.
        float texels = static_cast<float>(most) * half / longest;
        if (perUnit > 0) texels = std::min(texels, 2 * half * perUnit);
        const int steps = static_cast<int>(std::ceil(std::min(texels, 65536.0f) / 64));
        return std::clamp(std::max(steps, 1) * 64, 16, std::min(most, maxTextureSize_));
    };
    const int width = sideFor(halfWide), height = sideFor(halfTall);
    if (width != shadowWidth_ || height != shadowHeight_ || !shadowMap_) {
        shadowWidth_ = width;
        shadowHeight_ = height;
        shadowKept_ = false;
        shadowMap_ = Gl::MakeTexture();
        glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
        // Sixteen bits of depth: steps of a 65,536th of the box's depth, far finer than the
        // bias, in half the memory of 24 bits (which the software rasteriser keeps in 32;
        // it compares 16 bits on a slower path, about 4 % of a frame's instructions).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, width, height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        shadowFramebuffer_ = Gl::MakeFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.get(),
                               0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }

    const Vector3 eye = middle + forward * (nearest - 1);
    const float depth = farthest - nearest + 2;
    const Matrix4x4 view =
        Matrix4x4::Scale({1, 1, -1}) *
        Matrix4x4::TRS(eye, Quaternion::LookRotation(forward, upward), Vector3::one).inverse();
    state.viewProj = Matrix4x4::Ortho(-halfWide, halfWide, -halfTall, halfTall, 0.5f, depth) * view;
    // About a texel and a half of depth, measured across the map.
    state.bias = 1.5f *
                 std::max(2 * halfWide / static_cast<float>(width),
                          2 * halfTall / static_cast<float>(height)) /
                 depth;

    // The casters' opaque sub-meshes by shape: only depth is drawn, in any order, so
    // every shape goes out as one instanced call.
    // Each caster's rectangle of map texels: its box's corners through the light (an
    // orthographic view, so the box's image holds the shape's), a texel more all round.
    const float wide = static_cast<float>(width), tall = static_cast<float>(height);
    auto texelsOf = [&](const GpuMesh& gpu, const Matrix4x4& model) {
        const Matrix4x4 toMap = state.viewProj * model;
        float x0 = wide, y0 = tall, x1 = 0, y1 = 0;
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{i & 1 ? gpu.high.x : gpu.low.x, i & 2 ? gpu.high.y : gpu.low.y,
                                 i & 4 ? gpu.high.z : gpu.low.z};
            const Vector3 p = toMap.MultiplyPoint(corner);
            const float x = (p.x * 0.5f + 0.5f) * wide, y = (p.y * 0.5f + 0.5f) * tall;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        auto clampTo = [](float v, float side) {
            return static_cast<int>(std::clamp(v, 0.0f, side));
        };
        return TexelRect{clampTo(std::floor(x0) - 1, wide), clampTo(std::floor(y0) - 1, tall),
                         clampTo(std::ceil(x1) + 1, wide), clampTo(std::ceil(y1) + 1, tall)};
    };
    casters_.clear();
    for (const Renderer* r : renderers) {
        if (r->shadowCastingMode() == ShadowCastingMode::Off) continue;
        Matrix4x4 model;
        const auto* mesh = MeshOf(*r, model);
        if (!mesh) continue;
        const GpuMesh* gpu = meshes_.Get(*mesh);
        if (!gpu) continue;
        for (std::size_t i = 0; i < gpu->subMeshes.size(); ++i) {
            if (gpu->subMeshes[i].count == 0) continue;
            if (SurfaceOf(MaterialFor(*r, static_cast<int>(i)), nullptr).transparent) continue;
            casters_.push_back(
                {gpu, gpu->shape, static_cast<int>(i), model, texelsOf(*gpu, model)});
        }
    }
    // By shape (drawn together), then by placement, so that two frames' lists compare
    // in one walk.
    auto key = [](const ShadowCaster& c) { return std::make_pair(c.shape, c.subMesh); };
    auto order = [&](const ShadowCaster& a, const ShadowCaster& b) {
        if (key(a) != key(b)) return key(a) < key(b) ? -1 : 1;
        return std::memcmp(a.model.m, b.model.m, sizeof a.model.m);
    };
    std::sort(casters_.begin(), casters_.end(),
              [&](const ShadowCaster& a, const ShadowCaster& b) { return order(a, b) < 0; });

    // The map is kept while it is framed alike, and only the texels of casters that
    // came, went or moved are drawn anew (each such rectangle cleared, then every caster
    // over it drawn there): depth is the nearest of what covers a texel, in any order, so
    // the kept map then holds what drawing it whole would.
    shadowDrawn_ = true;
    bool whole = !shadowKept_ ||
                 std::memcmp(state.viewProj.m, shadowViewProj_.m, sizeof state.viewProj.m) != 0;
    dirty_.clear();
    if (!whole) {
        // Rectangles that meet are merged, so that no texel is drawn twice.
        auto add = [&](TexelRect t) {
            if (t.x1 <= t.x0 || t.y1 <= t.y0) return;
            for (std::size_t k = 0; k < dirty_.size();) {
                const TexelRect d = dirty_[k];
                if (d.x0 < t.x1 && t.x0 < d.x1 && d.y0 < t.y1 && t.y0 < d.y1) {
                    t = {std::min(d.x0, t.x0), std::min(d.y0, t.y0), std::max(d.x1, t.x1),
                         std::max(d.y1, t.y1)};
                    dirty_[k] = dirty_.back();
                    dirty_.pop_back();
                    k = 0;  // the larger one may meet those already passed
                } else {
                    ++k;
                }
            }
            dirty_.push_back(t);
        };
        std::size_t i = 0, j = 0;
        while (i < casters_.size() || j < drawnCasters_.size()) {
            const int c = i == casters_.size()        ? 1
                          : j == drawnCasters_.size() ? -1
                                                      : order(casters_[i], drawnCasters_[j]);
            if (c == 0) {
                ++i, ++j;
            } else if (c < 0) {
                add(casters_[i++].texels);
            } else {
                add(drawnCasters_[j++].texels);
            }
        }
        if (dirty_.empty()) return state;  // nothing changed
        // Past half the map, one whole clear is as cheap.
        long long area = 0;
        for (const TexelRect& d : dirty_)
            area += static_cast<long long>(d.x1 - d.x0) * (d.y1 - d.y0);
        whole = 2 * area > static_cast<long long>(width) * height;
    }
    if (whole) dirty_.assign(1, TexelRect{0, 0, width, height});
    std::swap(casters_, drawnCasters_);
    shadowViewProj_ = state.viewProj;
    shadowKept_ = true;
    // The casters over each rectangle drawn anew, one run after the other.
    redrawn_.clear();
    redrawnEnds_.clear();
    stats_.shadowTexels = 0;
    for (const TexelRect& d : dirty_) {
        stats_.shadowTexels += (d.x1 - d.x0) * (d.y1 - d.y0);
        for (const ShadowCaster& c : drawnCasters_)
            if (c.texels.x0 < d.x1 && d.x0 < c.texels.x1 && c.texels.y0 < d.y1 &&
                d.y0 < c.texels.y1)
                redrawn_.push_back(&c);
        redrawnEnds_.push_back(redrawn_.size());
    }
    instances_.Clear();
    for (const ShadowCaster* c : redrawn_) instances_.Add(c->model);
    instances_.Upload();

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both faces: open meshes (ground blocks have no bottom) must still block the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    depth_.Use();
    depth_.Set("u_lightViewProj", state.viewProj);
    std::size_t i = 0;
    for (std::size_t r = 0; r < dirty_.size(); ++r) {
        const TexelRect& d = dirty_[r];
        glScissor(d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
        glClear(GL_DEPTH_BUFFER_BIT);
        const std::size_t last = redrawnEnds_[r];
        while (i < last) {
            std::size_t end = i + 1;
            while (end < last && key(*redrawn_[end]) == key(*redrawn_[i])) ++end;
            const ShadowCaster& c = *redrawn_[i];
            const GpuMesh::Range range = c.mesh->subMeshes[static_cast<std::size_t>(c.subMesh)];
            const int count = static_cast<int>(end - i);
            instances_.Draw(*c.mesh, range, static_cast<int>(i), count);
            CountDraw(range.count * count, true);
            i = end;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    return state;
}

void FrameRenderer::SetLight(const LightState& light, const Camera& camera) {
    ++passVersion_;
    pass_.viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    pass_.lightViewProj = light.viewProj;
    pass_.toLight = light.toLight.normalized();
    const Color lightColor = light.present ? light.color : Color::black;
    pass_.lightColor = Vector3{lightColor.r, lightColor.g, lightColor.b};
    const Color ambient = RenderSettings::ambientLight();
    pass_.ambient = Vector3{ambient.r, ambient.g, ambient.b};
    pass_.cameraPos = camera.transform().position();
    pass_.fog = Vector3{RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance(),
                        RenderSettings::fog() ? 1.0f : 0.0f};
    const Color fog = RenderSettings::fogColor();
    pass_.fogColor = Vector3{fog.r, fog.g, fog.b};
    pass_.shadowBias = light.bias;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_ ? shadowMap_.get() : 0);
    glActiveTexture(GL_TEXTURE0);
}

void FrameRenderer::DrawEffects(const Renderer& renderer, const Camera& camera,
                                const Surface& surface) {
    effects_.Clear();
    std::vector<Vector3> points;
    std::vector<float> widths;
    std::vector<Color> colors;
    Surface look = surface;
    look.lit = false;
    if (const auto* line = dynamic_cast<const LineRenderer*>(&renderer)) {
        const Matrix4x4 toWorld = line->transform().localToWorldMatrix();
        for (const Vector3& p : line->positions())
            points.push_back(line->useWorldSpace() ? p : toWorld.MultiplyPoint3x4(p));
        if (line->loop() && points.size() > 2) points.push_back(points.front());
        // Width and colour run along the line's length.
        std::vector<float> along(points.size(), 0);
        for (std::size_t i = 1; i < points.size(); ++i)
            along[i] = along[i - 1] + Vector3::Distance(points[i - 1], points[i]);
        const float total = points.empty() ? 0 : along.back();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const float t = total > 0 ? along[i] / total : 0;
            widths.push_back(Mathf::Lerp(line->startWidth(), line->endWidth(), t) *
                             line->widthMultiplier());
            colors.push_back(Color::Lerp(line->startColor(), line->endColor(), t));
        }
        AddRibbon(effects_, points, widths, colors, camera);
    } else if (const auto* trail = dynamic_cast<const TrailRenderer*>(&renderer)) {
        const double now = renderer.world().timeState().time;
        const float life = trail->time();
        for (int i = 0; i < trail->positionCount(); ++i) {
            points.push_back(trail->points()[static_cast<std::size_t>(i)].position);
            const float age = life > 0 ? std::clamp(trail->AgeOf(i, now) / life, 0.0f, 1.0f) : 1.0f;
            widths.push_back(Mathf::Lerp(trail->startWidth(), trail->endWidth(), age) *
                             trail->widthMultiplier());
            colors.push_back(Color::Lerp(trail->startColor(), trail->endColor(), age));
        }
        // The streak reaches the object itself while it is laying one down.
        const Vector3 head = trail->transform().position();
        if (trail->emitting() && !points.empty() &&
            Vector3::Distance(points.back(), head) > 1e-4f) {
            points.push_back(head);
            widths.push_back(trail->startWidth() * trail->widthMultiplier());
            colors.push_back(trail->startColor());
        }
        // Point 0 is the oldest: lay the ribbon from the head backwards.
        std::reverse(points.begin(), points.end());
        std::reverse(widths.begin(), widths.end());
        std::reverse(colors.begin(), colors.end());
        AddRibbon(effects_, points, widths, colors, camera);
    } else if (dynamic_cast<const ParticleSystemRenderer*>(&renderer)) {
        const auto* system = renderer.gameObject().GetComponent<ParticleSystem>();
        if (!system || system->particleCount() == 0) return;
        const bool local = system->main.simulationSpace == ParticleSystem::SimulationSpace::Local;
        const Matrix4x4 toWorld = system->transform().localToWorldMatrix();
        const Vector3 right = camera.transform().right();
        const Vector3 up = camera.transform().up();
        for (const ParticleSystem::Particle& p : system->particles()) {
            const Vector3 c = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
            const Vector3 r = right * (p.size * 0.5f);
            const Vector3 u = up * (p.size * 0.5f);
            effects_.vertices.push_back(GpuVertex::Make(c - r - u, Vector3::zero, {0, 0}, p.color));
            effects_.vertices.push_back(GpuVertex::Make(c - r + u, Vector3::zero, {0, 1}, p.color));
            effects_.vertices.push_back(GpuVertex::Make(c + r + u, Vector3::zero, {1, 1}, p.color));
            effects_.vertices.push_back(GpuVertex::Make(c + r - u, Vector3::zero, {1, 0}, p.color));
            effects_.AddQuadIndices();
        }
        // Particles are soft round dots unless their material gives a picture.
        if (!look.texture) look.texture = textures_.Get("Builtin/SoftDot");
    }
    if (effects_.indices.empty()) return;
    effects_.Upload();
    Use(look, false);
    DynamicGeometry::Draw(0, static_cast<int>(effects_.indices.size()));
    CountDraw(static_cast<int>(effects_.indices.size()));
}

void FrameRenderer::CameraPass(World& world, Camera& camera,
                               const std::vector<Renderer*>& renderers, const LightState& light,
                               const RenderTarget& target) {
    ++stats_.cameras;
    const Rect r = camera.rect();
    const int x0 =
        std::clamp(static_cast<int>(std::lround(r.xMin() * target.width())), 0, target.width());
    const int y0 =
        std::clamp(static_cast<int>(std::lround(r.yMin() * target.height())), 0, target.height());
    const int x1 =
        std::clamp(static_cast<int>(std::lround(r.xMax() * target.width())), 0, target.width());
    const int y1 =
        std::clamp(static_cast<int>(std::lround(r.yMax() * target.height())), 0, target.height());
    if (x1 <= x0 || y1 <= y0) return;
    target.Bind();
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags()) {
        case Camera::ClearFlags::Skybox:
        case Camera::ClearFlags::SolidColor: {
            const Color c = camera.backgroundColor();
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case Camera::ClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Nothing:
            break;
    }

    const Matrix4x4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const Frustum frustum(viewProj);
    const Vector3 eye = camera.transform().position();
    const int mask = camera.cullingMask();
    std::vector<Item> opaque, blended;
    for (const Renderer* renderer : renderers) {
        if (!(mask & (1 << renderer->gameObject().Layer()))) continue;
        const MaterialPropertyBlock* block =
            renderer->HasPropertyBlock() ? &renderer->propertyBlock() : nullptr;
        Item item;
        item.renderer = renderer;
        const auto* mesh = MeshOf(*renderer, item.model);
        if (!mesh) {
            if (dynamic_cast<const LineRenderer*>(renderer) ||
                dynamic_cast<const TrailRenderer*>(renderer) ||
                dynamic_cast<const ParticleSystemRenderer*>(renderer)) {
                item.surface = SurfaceOf(MaterialFor(*renderer, 0), block);
                item.distance = Vector3::Distance(renderer->bounds().center, eye);
                blended.push_back(item);
            }
            continue;
        }
        if (renderer->shadowCastingMode() == ShadowCastingMode::ShadowsOnly) continue;
        // Posed bodies move a little beyond their rest box: they are always drawn.
        if (!dynamic_cast<const SkinnedMeshRenderer*>(renderer) &&
            !frustum.Sees(renderer->bounds()))
            continue;
        item.mesh = meshes_.Get(*mesh);
        if (!item.mesh) continue;
        item.distance = Vector3::Distance(item.model.GetPosition(), eye);
        for (std::size_t i = 0; i < item.mesh->subMeshes.size(); ++i) {
            if (item.mesh->subMeshes[i].count == 0) continue;
            item.subMesh = static_cast<int>(i);
            item.surface = SurfaceOf(MaterialFor(*renderer, item.subMesh), block);
            (item.surface.transparent ? blended : opaque).push_back(item);
        }
    }
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });

    // Opaque draws sorted by what they are made with (the texture and kind of surface,
    // the costliest state to change, first): draws alike are neighbours and go out as
    // one instanced call. Without a texture only a mesh's shape shows, so copies that
    // differ in their texture coordinates alone draw together.
    auto key = [](const Item& item) {
        const Surface& s = item.surface;
        return std::make_tuple(s.texture, s.lit, item.renderer->receiveShadows(), s.base.r,
                               s.base.g, s.base.b, s.base.a, s.emission.r, s.emission.g,
                               s.emission.b, s.emission.a, item.model.determinant() < 0,
                               s.texture ? item.mesh->content : item.mesh->shape, item.subMesh);
    };
    std::stable_sort(opaque.begin(), opaque.end(),
                     [&](const Item& a, const Item& b) { return key(a) < key(b); });
    instances_.Clear();
    for (Item& item : opaque) item.instance = instances_.Add(item.model);
    for (Item& item : blended)
        if (item.mesh) item.instance = instances_.Add(item.model);
    instances_.Upload();

    SetLight(light, camera);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // `count` bodies from `item` on, alike in everything but their placement.
    auto drawMeshes = [&](const Item& item, int count) {
        // Triangles face where (b − a) × (c − a) points: clockwise on screen, in this
        // left-handed world; a mirroring placement turns that round.
        glFrontFace(item.model.determinant() < 0 ? GL_CCW : GL_CW);
        Use(item.surface, item.renderer->receiveShadows());
        const GpuMesh::Range range = item.mesh->subMeshes[static_cast<std::size_t>(item.subMesh)];
        instances_.Draw(*item.mesh, range, item.instance, count);
        CountDraw(range.count * count);
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (std::size_t i = 0; i < opaque.size();) {
        std::size_t end = i + 1;
        while (end < opaque.size() && key(opaque[end]) == key(opaque[i])) ++end;
        drawMeshes(opaque[i], static_cast<int>(end - i));
        i = end;
    }

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item& item : blended) {
        if (item.mesh) {
            glEnable(GL_CULL_FACE);
            drawMeshes(item, 1);
        } else {
            glDisable(GL_CULL_FACE);
            DrawEffects(*item.renderer, camera, item.surface);
        }
    }
    glBindVertexArray(0);

    // World-space canvases belong to the scene: depth-tested against it, drawn over it.
    for (Canvas* canvas : world.FindObjectsOfType<Canvas>()) {
        if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas() ||
            canvas->renderMode() != Canvas::RenderMode::WorldSpace ||
            !(mask & (1 << canvas->gameObject().Layer())))
            continue;
        DrawUi(*canvas, &camera, viewProj);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
}

void FrameRenderer::SizeFontAtlas() {
    fontAtlasSize_ = fonts_.atlasSize();
    if (Gl::IsEs())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, fontAtlasSize_, fontAtlasSize_, 0,
                     GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, fontAtlasSize_, fontAtlasSize_, 0, GL_RED,
                     GL_UNSIGNED_BYTE, nullptr);
}

void FrameRenderer::UploadFontAtlas() {
    glBindTexture(GL_TEXTURE_2D, fontAtlas_.get());
    // A grown atlas comes with all its glyphs; draws made before read the smaller one.
    if (fontAtlasSize_ != fonts_.atlasSize()) SizeFontAtlas();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool es = Gl::IsEs();
    const GLenum format = es ? GL_LUMINANCE_ALPHA : GL_RED;
    for (const FontLibrary::Patch& patch : fonts_.patches())
        glTexSubImage2D(GL_TEXTURE_2D, 0, patch.x, patch.y, patch.width, patch.height, format,
                        GL_UNSIGNED_BYTE,
                        es ? WhiteWithAlpha(patch.coverage).data() : patch.coverage.data());
    fonts_.MarkUploaded();
}

void FrameRenderer::DrawUi(Canvas& canvas, const Camera* camera, const Matrix4x4& viewProj) {
    const int atlasSize = fonts_.atlasSize();
    ui_.Clear();
    ui_.AddCanvas(canvas, camera, textures_, fonts_, fontAtlas_.get(), textures_.White());
    if (fonts_.atlasSize() != atlasSize) {
        // The texts laid out before the atlas grew point into the smaller one: laid out
        // again (their glyphs are all in by now).
        ui_.Clear();
        ui_.AddCanvas(canvas, camera, textures_, fonts_, fontAtlas_.get(), textures_.White());
    }
    if (ui_.batches.empty()) return;
    ++stats_.canvases;
    if (fonts_.atlasDirty()) UploadFontAtlas();
    ui_.geometry.Upload();
    ++passVersion_;
    pass_.viewProj = viewProj;
    ShaderProgram& program = SurfaceProgram({false, false, true, false});
    program.Set("u_baseColor", Color::white);
    program.Set("u_emission", Color::clear);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    for (const UiGeometry::Batch& batch : ui_.batches) {
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        DynamicGeometry::Draw(batch.first, batch.count);
        CountDraw(batch.count);
    }
    glBindVertexArray(0);
}

void FrameRenderer::Render(World& world) {
    ++frames_;
    stats_ = {};
    fonts_.BeginFrame();
    // Ribbons, particles and the UI have no instance data: their vertices are placed.
    InstanceBuffer::SetIdentityPlacement();
    // The layout as of now (systems may run in any order within the render phase).
    if (auto* events = world.FindSystem<EventSystem>()) events->UpdateCanvases();

    const int displayWidth = std::max(1, Screen::width());
    const int displayHeight = std::max(1, Screen::height());
    const auto& preset = QualitySettings::activePreset();
    const float scale = preset ? preset->renderScale() : 1.0f;
    const int samples = preset ? preset->msaaSampleCount() : 1;
    const int width = std::max(1, static_cast<int>(std::lround(displayWidth * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(displayHeight * scale)));
    // Without multisampling or scaling the scene is drawn straight into the display, which
    // then needs a depth buffer; otherwise only the UI (no depth test) is drawn into it.
    const bool direct = samples <= 1 && width == displayWidth && height == displayHeight;
    display_.Ensure(displayWidth, displayHeight, 1, direct);
    if (!direct) scene_.Ensure(width, height, samples, true);
    const RenderTarget& target = direct ? display_ : scene_;
    sceneWidth_ = target.width();
    sceneHeight_ = target.height();
    sceneSamples_ = target.samples();

    static const std::vector<Renderer*> noRenderers;
    static const std::vector<Light*> noLights;
    const auto* registry = world.FindSystem<RenderRegistry>();
    const auto& renderers = registry ? registry->Renderers() : noRenderers;
    const auto& lights = registry ? registry->Lights() : noLights;
    const LightState light = ShadowPass(renderers, lights, height);

    target.Bind();
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::vector<Camera*> cameras;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    for (Camera* camera : cameras) CameraPass(world, *camera, renderers, light, target);

    if (!direct) {
        if (scene_.samples() > 1 && (width != displayWidth || height != displayHeight)) {
            // A multisampled image resolves at its own size; the scaling comes after.
            resolved_.Ensure(width, height, 1, false);
            scene_.BlitTo(resolved_);
            scaler_.Draw(resolved_, display_);
        } else if (scene_.samples() > 1) {
            scene_.BlitTo(display_);
        } else {
            scaler_.Draw(scene_, display_);
        }
    }

    // Screen-space canvases over the scene, lowest sorting order first.
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas() && c->isScreenSpace())
            canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder() < b->sortingOrder();
    });
    display_.Bind();
    glDisable(GL_DEPTH_TEST);
    for (Canvas* canvas : canvases) {
        if (canvas->isOverlay()) {
            display_.Bind();
            DrawUi(*canvas, nullptr,
                   Matrix4x4::Ortho(0, static_cast<float>(displayWidth), 0,
                                    static_cast<float>(displayHeight), -10000, 10000));
        } else {
            Camera* camera = canvas->worldCamera();
            if (!camera || !camera->isActiveAndEnabled()) continue;
            const Rect area = camera->pixelRect();
            glViewport(static_cast<int>(area.x), static_cast<int>(area.y),
                       static_cast<int>(area.width), static_cast<int>(area.height));
            DrawUi(*canvas, camera, camera->projectionMatrix() * camera->worldToCameraMatrix());
        }
    }
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (frames_ % 120 == 0) meshes_.Sweep();
    Gl::CheckError("FrameRenderer::Render");
}

PixelImage FrameRenderer::ReadDisplay() {
    PixelImage image = display_.ReadPixels();
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

PixelImage FrameRenderer::ReadScaled(int width, int height) {
    if (width == display_.width() && height == display_.height()) return ReadDisplay();
    scaled_.Ensure(width, height, 1, false);
    scaler_.Draw(display_, scaled_);
    PixelImage image = scaled_.ReadPixels();
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

void FrameRenderer::Present(GLuint framebuffer, int framebufferWidth, int framebufferHeight,
                            const Rect& rect) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    scaler_.Draw(display_, framebuffer, static_cast<int>(rect.x), static_cast<int>(rect.y),
                 static_cast<int>(rect.x + rect.width), static_cast<int>(rect.y + rect.height));
}

}  // namespace Engine
