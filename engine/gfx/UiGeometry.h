// The UI's triangles for one frame: the graphics of a root canvas, in the order they
// are drawn (depth first through active objects, children over parents, as the
// canvas's raycaster hits them), as quads in the canvas's world space — pixels for
// overlays. Images are their rectangle (kept to the sprite's shape with preserveAspect;
// Filled ones cut horizontally, vertically or radially by fillAmount), texts are their
// glyphs. Anything whose drawn colour has no alpha (a canvas group at alpha 0, say) adds
// nothing. Consecutive quads with the same texture form one batch, one draw.
#pragma once

#include <vector>

#include "engine/gfx/GpuMesh.h"

namespace Engine {

class Camera;
class Canvas;
class FontLibrary;
class GameObject;
class Graphic;
class Image;
class Text;
class TextureCache;

class UiGeometry {
public:
    struct Batch {
        GLuint texture = 0;
        int first = 0;  // index offset
        int count = 0;
    };

    DynamicGeometry geometry;
    std::vector<Batch> batches;

    void Clear();
    // Adds every graphic under `root`. `camera` sees a camera or world-space canvas (null
    // for overlays); it sets the size text is rasterised at. `fontAtlas` is the texture
    // holding the font library's atlas.
    void AddCanvas(Canvas& root, const Camera* camera, TextureCache& textures, FontLibrary& fonts,
                   GLuint fontAtlas, GLuint white);

    // The graphics of a canvas in draw order (active and enabled ones).
    static void CollectGraphics(const GameObject& go, std::vector<Graphic*>& out);

private:
    void AddImage(const Image& image, TextureCache& textures, GLuint white);
    void AddText(const Text& text, const Camera* camera, FontLibrary& fonts, GLuint fontAtlas);
    void AddQuad(GLuint texture, const Vector3 (&corners)[4], const Vector2 (&uv)[4], Color color);
    void AddTriangle(GLuint texture, const Vector3 (&p)[3], const Vector2 (&uv)[3], Color color);
    void Extend(GLuint texture, int indexCount);
};

}  // namespace Engine
