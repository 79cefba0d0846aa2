// A rectangle's placement in the UI. It sits beside the object's Transform: the anchors
// pick a region of the parent's rectangle (fractions 0 to 1), the pivot is the point
// of this rectangle (fractions of its size) that the anchored position places relative
// to the anchors' reference point, and sizeDelta is the size beyond the anchored region.
// Units are canvas units (pixels divided by the canvas's scale factor on screen-space
// canvases). Local scale, rotation and z come from the Transform.
//
// The RectTransform owns the x and y of the Transform's local position: it writes them
// from the layout whenever the layout changes, before every query, and each frame for
// every active canvas (before the pointers are handled and before drawing). A move
// made through the Transform (a tween, SetParent keeping the world placement) is taken
// into the anchored position instead of being undone.
//
// A rectangle whose parent has no RectTransform is a root: a screen-space canvas's root
// covers the screen; any other root keeps its Transform's placement and its sizeDelta
// as its size.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {

class Camera;
class Canvas;
class GameObject;

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    // The object's RectTransform, added when it has none.
    static RectTransform& Of(GameObject& gameObject);

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    // The lower-left and upper-right corners relative to the anchors' corners.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rectangle in this object's local space (the pivot at the origin).
    Rect rect() const;
    // Corners in order bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetWorldCorners(std::array<Vector3, 4>& corners) const { corners = GetWorldCorners(); }
    // The bounds of the rectangle on the screen, in pixels (origin bottom-left), seen
    // through the canvas's camera (none for overlays; a world-space canvas without a
    // camera uses the main camera). Empty when no camera can see it.
    Rect ScreenRect() const;

    // Changes the size along one axis, keeping the anchors (sizeDelta absorbs it).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors this rectangle to one edge of its parent at `inset` from it, with `size`
    // along that axis (what the layout groups use).
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent's RectTransform, or null for a root.
    RectTransform* parentRect() const;
    // The nearest canvas on this object or above it.
    Canvas* canvas() const;

    // Writes this rectangle's placement (and its ancestors') into the transforms now.
    void ForceUpdateRectTransforms() const;

    // Engine internals: places this rectangle's Transform from the layout, then does the
    // same for the rectangles below it.
    void SyncTree();

protected:
    void Awake() override;

private:
    friend void RegisterUiTypes();
    friend class Canvas;  // a root screen-space canvas sets its own rectangle
    Vector2 Size() const;
    // The point of the parent's local space that the anchors and pivot refer to.
    Vector2 AnchorReference(const RectTransform& parent) const;
    Canvas* DrivingCanvas() const;
    // The look-ups up the hierarchy, kept until the scene's shape changes.
    struct Links {
        std::uint64_t shape = ~std::uint64_t{0};
        RectTransform* parentRect = nullptr;
        Canvas* canvas = nullptr;  // nearest, on this object or above
        Canvas* own = nullptr;     // on this object
    };
    const Links& Linked() const;
    // Writes this rectangle's placement into its own transform. Const because queries
    // place the rectangle before reading it; what it changes is the transform, and the
    // anchored position only when an outside move is taken in (a change of form only).
    void Sync() const;
    void SyncAfterChange();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    bool awake_ = false;
    // The local x and y last written, to tell the layout's own writes from outside moves,
    // and the parent and anchor point they were written for: a move made before the
    // parent resized counts from where the anchors were then; after a change of parent
    // the transform was placed for the new one.
    mutable bool written_ = false;
    mutable Vector2 lastWritten_{0, 0};
    mutable Vector2 lastReference_{0, 0};
    mutable Ref<Transform> lastParent_;
    mutable Links links_;
};

}  // namespace Engine
