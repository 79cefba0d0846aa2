/*
 * Works out a rectangle's size and position from its anchors, pivot, size delta and parent, and
 * writes the x and y into the object's Transform. Setters check and store their value, then place
 * this rectangle and those below it through SyncAfterChange and SyncTree. Size and AnchorReference
 * read up the hierarchy, using the links cached by Linked. Sync records what it wrote, and
 * anchoredPosition compares the Transform with that record to notice moves made from outside. A
 * root screen-space canvas places its own rectangle instead.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

namespace {

// Setters call this before storing, so a refused value changes nothing. A stored NaN would never
// compare equal to itself, and every later comparison would report a change.
void CheckFinite(Vector2 v, const char* what) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        throw Exception(std::string("RectTransform: ") + what + " must be finite");
}

// Places every rectangle below `t`, passing through objects that have none.
void SyncBelow(const Transform& t) {
    for (Transform* child : t.Children()) {
        if (auto* rect = child->gameObject().GetComponent<RectTransform>())
            rect->SyncTree();
        else
            SyncBelow(*child);
    }
}

}  // namespace

RectTransform& RectTransform::Of(GameObject& gameObject) {
    if (auto* rect = gameObject.GetComponent<RectTransform>()) return *rect;
    return gameObject.AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    // Until this is set the setters only store their values; the first placement happens here,
    // with all of them in place.
    awake_ = true;
    SyncAfterChange();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    CheckFinite(v, "anchorMin");
    LayoutInputs::Set(anchorMin_, v);
    SyncAfterChange();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    CheckFinite(v, "anchorMax");
    LayoutInputs::Set(anchorMax_, v);
    SyncAfterChange();
}

void RectTransform::SetPivot(Vector2 v) {
    CheckFinite(v, "pivot");
    LayoutInputs::Set(pivot_, v);
    SyncAfterChange();
}

// Compares the Transform with the last written x and y; a difference is an outside move, turned
// back into an anchored position. With reference 5 and anchored 10, Sync wrote 15; if the
// Transform now says 25, the answer is 20. Nothing is stored here; Sync does that.
Vector2 RectTransform::anchoredPosition() const {
    if (written_) {
        if (RectTransform* parent = parentRect()) {
            const Vector3 local = transform().localPosition();
            if (local.x != lastWritten_.x || local.y != lastWritten_.y) {
                const bool sameParent = lastParent_.Get() == &parent->transform();
                return Vector2{local.x, local.y} -
                       (sameParent ? lastReference_ : AnchorReference(*parent));
            }
        }
    }
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    CheckFinite(v, "anchoredPosition");
    LayoutInputs::Set(anchoredPosition_, v);
    written_ = false;  // the new value wins over any outside move not yet taken in
    SyncAfterChange();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    CheckFinite(v, "sizeDelta");
    LayoutInputs::Set(sizeDelta_, v);
    SyncAfterChange();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    CheckFinite(v, "offsetMin");
    // Taken before sizeDelta_ changes, because offsetMin reads it. The upper-right corner stays
    // put: with size 100 and pivot 0.5, moving offsetMin from -50 to -30 makes the size 80 and
    // shifts the anchored position by 10, so offsetMax is still 50.
    const Vector2 change = v - offsetMin();
    LayoutInputs::Set(sizeDelta_, sizeDelta_ - change);
    SetAnchoredPosition(anchoredPosition() + Vector2::Scale(change, Vector2::one - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    CheckFinite(v, "offsetMax");
    const Vector2 change = v - offsetMax();
    LayoutInputs::Set(sizeDelta_, sizeDelta_ + change);
    // Weighted by the pivot, the mirror of SetOffsetMin, so the lower-left corner stays put; with
    // pivot 0 the anchored position does not change.
    SetAnchoredPosition(anchoredPosition() + Vector2::Scale(change, pivot_));
}

const RectTransform::Links& RectTransform::Linked() const {
    // The cached raw pointers are used only while the version matches, so this relies on
    // ShapeVersion moving on whenever a parent or one of these components changes. The initial
    // all-ones value forces the first look-up.
    if (links_.shape != GameObject::ShapeVersion()) {
        Transform* parent = transform().parent();
        links_.parentRect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
        links_.canvas = gameObject().GetComponentInParent<Canvas>();
        links_.own = GetComponent<Canvas>();
        links_.shape = GameObject::ShapeVersion();
    }
    return links_;
}

RectTransform* RectTransform::parentRect() const {
    return Linked().parentRect;
}

Canvas* RectTransform::canvas() const {
    return Linked().canvas;
}

Canvas* RectTransform::DrivingCanvas() const {
    Canvas* c = Linked().own;
    // A nested or world-space canvas does not drive its rectangle, which is then laid out like any
    // other.
    return c && c->isScreenSpace() && c->isRootCanvas() ? c : nullptr;
}

// A stretched rectangle follows its parent: parent width 200, anchors 0 and 1 and sizeDelta -20
// give 180. With equal anchors the parent's share is zero and sizeDelta is the whole size.
Vector2 RectTransform::Size() const {
    if (Canvas* c = DrivingCanvas()) return c->ScreenSize();
    if (RectTransform* parent = parentRect())
        return Vector2::Scale(parent->Size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return sizeDelta_;
}

Rect RectTransform::rect() const {
    const Vector2 size = Size();
    // A driven rectangle is centred on its origin whatever pivot_ holds.
    const Vector2 pivot = DrivingCanvas() ? Vector2{0.5f, 0.5f} : pivot_;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const RectTransform& parent) const {
    const Rect area = parent.rect();
    // The pivot also picks the point between the anchors: for a parent spanning -100 to 100,
    // anchors 0 and 1 with pivot 0.25 give -50.
    const Vector2 at = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return area.position() + Vector2::Scale(area.size(), at);
}

void RectTransform::Sync() const {
    if (Canvas* c = DrivingCanvas()) {
        c->PlaceOnScreen();
        // Drops the record, so that a later placement under a parent does not mistake this
        // position for an outside move.
        written_ = false;
        return;
    }
    RectTransform* parent = parentRect();
    if (!parent) {  // a free root keeps its transform
        written_ = false;
        return;
    }
    // Must precede the updates of lastWritten_ and lastReference_ below, which would otherwise
    // wipe out the evidence of the move.
    anchoredPosition_ = anchoredPosition();  // takes in an outside move, if any
    const Vector2 reference = AnchorReference(*parent);
    const Vector2 at = reference + anchoredPosition_;
    Transform& t = transform();
    const Vector3 local = t.localPosition();
    if (local.x != at.x || local.y != at.y) t.SetLocalPosition({at.x, at.y, local.z});
    lastWritten_ = at;
    lastReference_ = reference;
    lastParent_ = &parent->transform();
    written_ = true;
}

void RectTransform::SyncTree() {
    Sync();
    SyncBelow(transform());
}

void RectTransform::SyncAfterChange() {
    if (awake_) SyncTree();
}

void RectTransform::ForceUpdateRectTransforms() const {
    // Outermost first: each placement reads its parent's.
    if (const RectTransform* parent = parentRect()) parent->ForceUpdateRectTransforms();
    Sync();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // Ancestors and this rectangle are placed first, so the matrix does not come from stale
    // positions.
    ForceUpdateRectTransforms();
    const Matrix4x4 toWorld = transform().localToWorldMatrix();
    std::array<Vector3, 4> corners = GetLocalCorners();
    for (Vector3& c : corners) c = toWorld.MultiplyPoint3x4(c);
    return corners;
}

Rect RectTransform::ScreenRect() const {
    const Camera* camera = nullptr;
    if (Canvas* c = canvas()) {
        Canvas& root = c->rootCanvas();
        // An overlay, or a rectangle under no canvas, leaves the camera null, and its world x and
        // y are taken as pixels.
        if (!root.isOverlay() && !(camera = root.eventCamera())) return Rect::zero;
    }
    Vector2 low = Vector2::positiveInfinity;
    Vector2 high = Vector2::negativeInfinity;
    for (const Vector3& corner : GetWorldCorners()) {
        Vector2 point{corner.x, corner.y};
        if (camera) {
            const Vector3 screen = camera->WorldToScreenPoint(corner);
            if (screen.z <= 0) return Rect::zero;  // a corner behind the camera
            point = Vector2{screen.x, screen.y};
        }
        low = Vector2::Min(low, point);
        high = Vector2::Max(high, point);
    }
    return Rect::MinMaxRect(low.x, low.y, high.x, high.y);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    if (!std::isfinite(size)) throw Exception("RectTransform: size must be finite");
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const RectTransform* parent = parentRect();
    const float parentSize = parent ? parent->Size()[i] : 0.0f;
    Vector2 sizeDelta = sizeDelta_;
    // Takes off what the anchors already give: size 150 in a parent of 200 with anchors 0.25 and
    // 0.75 leaves sizeDelta 50. A root has no such share and gets the size itself.
    sizeDelta[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    LayoutInputs::Set(sizeDelta_, sizeDelta);
    SyncAfterChange();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    if (!std::isfinite(inset) || !std::isfinite(size))
        throw Exception("RectTransform: inset and size must be finite");
    const int i = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    const bool farEdge = edge == Edge::Top || edge == Edge::Right;
    // Read before the anchors change, since taking in a move under a new parent depends on them.
    // The other axis keeps this value.
    Vector2 position = anchoredPosition();
    Vector2 anchorMin = anchorMin_, anchorMax = anchorMax_, sizeDelta = sizeDelta_;
    anchorMin[i] = anchorMax[i] = farEdge ? 1.0f : 0.0f;
    sizeDelta[i] = size;
    LayoutInputs::Set(anchorMin_, anchorMin);
    LayoutInputs::Set(anchorMax_, anchorMax);
    LayoutInputs::Set(sizeDelta_, sizeDelta);
    // Measured from the edge to the pivot: inset 10, size 40 and pivot 0.5 give 30 from the left
    // edge, or -30 from the right. SetAnchoredPosition then places the tree once, after all the
    // fields are set.
    position[i] = farEdge ? -inset - size * (1 - pivot_[i]) : inset + size * pivot_[i];
    SetAnchoredPosition(position);
}

}  // namespace Engine
