/*
 * Turns a canvas's graphics into triangles in one shared vertex and index list, plus batches that
 * tell which index range goes with which texture. AddCanvas gathers the graphics, then passes
 * images and texts to AddImage and AddText, which find corners in the graphic's own rectangle and
 * carry them to world space through its matrix. AddQuad and AddTriangle append the result and then
 * call Extend, which needs the indices to be there already. Nothing is sorted, so graphics stay in
 * the order they were gathered. Geometry piles up over successive AddCanvas calls until Clear.
 */
#include "engine/gfx/UiGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/Font.h"
#include "engine/gfx/TextureCache.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

namespace {

Vector3 Point(const Matrix4x4& m, float x, float y) {
    return m.MultiplyPoint3x4({x, y, 0});
}

// The point where a ray from the centre at `angle` (radians, 0 along +x, counter-
// clockwise) leaves the square [-1, 1]².
Vector2 OnSquare(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // Scales the unit-circle point until its larger part is 1 or -1: at 45 degrees both parts are
    // about 0.707, k is about 1.414 and the result is the corner (1, 1). The larger part is never
    // below about 0.707, so there is no division by zero.
    const float k = 1.0f / std::max(std::fabs(c), std::fabs(s));
    return {c * k, s * k};
}

}  // namespace

void UiGeometry::Clear() {
    // Batches hold offsets into these indices, so both lists must be emptied together.
    geometry.Clear();
    batches.clear();
}

void UiGeometry::CollectGraphics(const GameObject& go, std::vector<Graphic*>& out) {
    // An inactive object ends the walk here, subtree included; a disabled graphic below drops only
    // itself.
    if (!go.activeInHierarchy()) return;
    for (Graphic* g : go.GetComponents<Graphic>())
        if (g->isActiveAndEnabled()) out.push_back(g);
    for (Transform* child : go.transform().Children()) CollectGraphics(child->gameObject(), out);
}

// Files the newest indexCount indices under `texture`. The start is counted back from the end of
// the list: with 18 indices of which 6 are new, a new batch starts at 12. Only the last batch is
// compared, so textures A, B, A make three batches; joining the two As would change what is drawn
// over what.
void UiGeometry::Extend(GLuint texture, int indexCount) {
    if (!batches.empty() && batches.back().texture == texture) {
        batches.back().count += indexCount;
        return;
    }
    batches.push_back(
        {texture, static_cast<int>(geometry.indices.size()) - indexCount, indexCount});
}

void UiGeometry::AddQuad(GLuint texture, const Vector3 (&corners)[4], const Vector2 (&uv)[4],
                         Color color) {
    for (int i = 0; i < 4; ++i)
        geometry.vertices.push_back(GpuVertex::Make(corners[i], Vector3::zero, uv[i], color));
    geometry.AddQuadIndices();
    Extend(texture, 6);
}

void UiGeometry::AddTriangle(GLuint texture, const Vector3 (&p)[3], const Vector2 (&uv)[3],
                             Color color) {
    // Taken before the vertices are pushed, so the indices point at this triangle's own: 8, 9, 10
    // when 8 vertices exist.
    const auto base = static_cast<std::uint32_t>(geometry.vertices.size());
    for (int i = 0; i < 3; ++i) {
        geometry.vertices.push_back(GpuVertex::Make(p[i], Vector3::zero, uv[i], color));
        geometry.indices.push_back(base + static_cast<std::uint32_t>(i));
    }
    Extend(texture, 3);
}

void UiGeometry::AddCanvas(Canvas& root, const Camera* camera, TextureCache& textures,
                           FontLibrary& fonts, GLuint fontAtlas, GLuint white) {
    std::vector<Graphic*> graphics;
    CollectGraphics(root.gameObject(), graphics);
    for (Graphic* g : graphics) {
        // A graphic that is neither an Image nor a Text adds nothing.
        if (const auto* image = dynamic_cast<const Image*>(g))
            AddImage(*image, textures, white);
        else if (const auto* text = dynamic_cast<const Text*>(g))
            AddText(*text, camera, fonts, fontAtlas);
    }
}

void UiGeometry::AddImage(const Image& image, TextureCache& textures, GLuint white) {
    const Color color = image.drawColor();
    if (color.a <= 0) return;
    Rect r = image.rectTransform().rect();
    const GLuint sprite = textures.Get(image.sprite());
    // Without a sprite texture the rectangle is drawn with `white`, and the aspect step is skipped
    // for want of a picture.
    const GLuint texture = sprite ? sprite : white;
    if (image.preserveAspect() && sprite) {
        if (auto picture = LoadTexture(image.sprite()); picture && picture->image.height > 0) {
            const float aspect = static_cast<float>(picture->image.width) /
                                 static_cast<float>(picture->image.height);
            // Shrinks one side about the centre and keeps the other. A 200 by 100 rectangle with a
            // square picture has 2 > 1, so the width becomes 100 and x moves in by 50.
            if (r.width / r.height > aspect) {
                const float w = r.height * aspect;
                r = {r.center().x - w * 0.5f, r.y, w, r.height};
            } else {
                const float h = r.width / aspect;
                r = {r.x, r.center().y - h * 0.5f, r.width, h};
            }
        }
    }
    const Matrix4x4 m = image.transform().localToWorldMatrix();
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float x0 = r.xMin(), y0 = r.yMin(), x1 = r.xMax(), y1 = r.yMax();
    // Cuts the rectangle already fitted to the sprite. Position and uv are cut by the same share,
    // so the picture is cropped, not squeezed.
    if (image.type() == Image::Type::Filled) {
        const float f = image.fillAmount();
        if (f <= 0) return;
        switch (image.fillMethod()) {
            case Image::FillMethod::Horizontal:
                // Origin 1 keeps the far edge and moves the near one: at width 200 and f 0.25, x0
                // is x1 - 50 and u0 is 0.75.
                if (image.fillOrigin() == 1)
                    x0 = x1 - r.width * f, u0 = 1 - f;
                else
                    x1 = x0 + r.width * f, u1 = f;
                break;
            case Image::FillMethod::Vertical:
                if (image.fillOrigin() == 1)
                    y0 = y1 - r.height * f, v0 = 1 - f;
                else
                    y1 = y0 + r.height * f, v1 = f;
                break;
            default: {
                // Radial: a fan from the centre, starting at the origin's side (bottom,
                // left, top, right, counted clockwise) and turning the chosen way.
                static constexpr float kStart[4] = {-Mathf::PI / 2, Mathf::PI, Mathf::PI / 2, 0};
                // The clamp keeps an origin outside 0 to 3 from reading past the table.
                const float start = kStart[std::clamp(image.fillOrigin(), 0, 3)];
                const float sweep = 2 * Mathf::PI * f * (image.fillClockwise() ? -1.0f : 1.0f);
                // A full turn takes 48 triangles of 7.5 degrees each, a quarter turn 12; small
                // fills still get two.
                const int steps = std::max(2, static_cast<int>(std::ceil(48 * f)));
                const Vector2 c = r.center();
                // Position and uv come from the same point q, which keeps the picture in place: in
                // a 200 by 100 rectangle, q = (1, 1) lies (100, 50) from the centre with uv (1,
                // 1).
                auto at = [&](float a, Vector3& p, Vector2& uv) {
                    const Vector2 q = OnSquare(a);
                    p = Point(m, c.x + q.x * r.width * 0.5f, c.y + q.y * r.height * 0.5f);
                    uv = {0.5f + q.x * 0.5f, 0.5f + q.y * 0.5f};
                };
                for (int i = 0; i < steps; ++i) {
                    Vector3 p[3];
                    Vector2 uv[3];
                    p[0] = Point(m, c.x, c.y);
                    uv[0] = {0.5f, 0.5f};
                    at(start + sweep * static_cast<float>(i) / steps, p[1], uv[1]);
                    at(start + sweep * static_cast<float>(i + 1) / steps, p[2], uv[2]);
                    AddTriangle(texture, p, uv, color);
                }
                // The fan is complete, so the quad below must not be added as well.
                return;
            }
        }
    }
    // Corners run bottom-left, top-left, top-right, bottom-right; the uv list must keep the same
    // order.
    const Vector3 corners[4] = {Point(m, x0, y0), Point(m, x0, y1), Point(m, x1, y1),
                                Point(m, x1, y0)};
    const Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    AddQuad(texture, corners, uv, color);
}

void UiGeometry::AddText(const Text& text, const Camera* camera, FontLibrary& fonts,
                         GLuint fontAtlas) {
    const Color color = text.drawColor();
    if (color.a <= 0 || text.text().empty()) return;
    const Rect r = text.rectTransform().rect();
    const Matrix4x4 m = text.transform().localToWorldMatrix();
    // Screen pixels per canvas unit where the text is: the raster size that keeps it sharp.
    float pixelsPerUnit = m.MultiplyVector({0, 1, 0}).magnitude();
    // Projects two points one unit apart and measures their distance on screen. A centre that is
    // not in front of the camera has no useful projection, so the size falls back to 1.
    if (camera) {
        const Vector3 a = camera->WorldToScreenPoint(Point(m, r.center().x, r.center().y));
        const Vector3 b = camera->WorldToScreenPoint(Point(m, r.center().x, r.center().y + 1));
        pixelsPerUnit = a.z > 0 ? Vector2::Distance({a.x, a.y}, {b.x, b.y}) : 1.0f;
    }
    const FontLibrary::Layout layout =
        fonts.LayoutText(text.text(), text.font(), static_cast<float>(text.fontSize()),
                         text.lineSpacing(), text.alignment(), r, pixelsPerUnit);
    // Glyph quads are in the text's local space, like r, and share the atlas, so one text extends
    // a single batch.
    for (const FontLibrary::Quad& q : layout.quads) {
        const Vector3 corners[4] = {Point(m, q.min.x, q.min.y), Point(m, q.min.x, q.max.y),
                                    Point(m, q.max.x, q.max.y), Point(m, q.max.x, q.min.y)};
        const Vector2 uv[4] = {{q.uvMin.x, q.uvMin.y},
                               {q.uvMin.x, q.uvMax.y},
                               {q.uvMax.x, q.uvMax.y},
                               {q.uvMax.x, q.uvMin.y}};
        AddQuad(fontAtlas, corners, uv, color);
    }
}

}  // namespace Engine
