// A canvas: the root of a tree of UI elements and how it meets the screen. Screen-space
// overlay canvases are laid out in pixels over the screen (divided by the scale factor,
// see CanvasScaler); screen-space camera canvases are placed planeDistance in front of
// their camera so that they fill its view (without a camera they behave as overlays);
// world-space canvases are ordinary objects of the scene, sized by their RectTransform
// (a canvas switched to world space keeps the placement it last had on the screen).
// Higher sortingOrder draws later, on top, and is hit first.
#pragma once

#include <cstdint>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/LayoutInputs.h"

namespace Engine {

class Camera;
class CanvasScaler;
class EventSystem;
class RectTransform;

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { LayoutInputs::SetPlain(renderMode_, mode); }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { LayoutInputs::SetPlain(sortingOrder_, order); }
    // The camera of a screen-space camera canvas, and the event camera of a world-space one.
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera);
    // World units from the camera to a screen-space camera canvas; must be positive.
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance);
    // Canvas units to pixels: the CanvasScaler's factor when the object has one, else
    // the factor set here (default 1; must be positive).
    float scaleFactor() const;
    void SetScaleFactor(float factor);

    // The camera pointers see this canvas through: null for overlays, the canvas's
    // camera, or for a world-space canvas without one the main camera.
    Camera* eventCamera() const;
    // Laid out over the screen: overlay, or camera mode without a camera.
    bool isOverlay() const;
    bool isScreenSpace() const { return renderMode_ != RenderMode::WorldSpace; }
    // No canvas above this one.
    bool isRootCanvas() const;
    Canvas& rootCanvas();
    // The screen area the canvas covers, in pixels.
    Rect pixelRect() const;

    RectTransform& rectTransform() const;

    // Lays out every canvas of the current world now (layout groups, then placements).
    static void ForceUpdateCanvases();

    // Engine internals: what a layout reads, to skip canvases nothing changed on. A stamp
    // that is not valid never matches (such canvases are laid out every time).
    struct LayoutStamp {
        bool valid = false;
        std::uint64_t tree = 0, shape = 0, inputs = 0;
        int width = 0, height = 0;
        float dpi = 0;
        bool operator==(const LayoutStamp& o) const {
            return valid && o.valid && tree == o.tree && shape == o.shape && inputs == o.inputs &&
                   width == o.width && height == o.height && dpi == o.dpi;
        }
    };
    LayoutStamp CurrentLayoutStamp() const;
    // The stamp after the last layout that changed nothing.
    LayoutStamp settledLayout;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterUiTypes();
    friend class RectTransform;
    // Writes the transform of a root screen-space canvas so that it covers the screen.
    void PlaceOnScreen();
    // The size of a root screen-space canvas, in canvas units.
    Vector2 ScreenSize() const;

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100;
    float scaleFactor_ = 1;
    EventSystem* system_ = nullptr;
    // The look-ups around the canvas, kept until the scene's shape changes.
    struct Links {
        std::uint64_t shape = ~std::uint64_t{0};
        bool root = true;
        CanvasScaler* scaler = nullptr;
    };
    const Links& Linked() const;
    mutable Links links_;
};

}  // namespace Engine
