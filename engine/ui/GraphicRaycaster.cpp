/*
 * Finds the graphics of one canvas that lie under a pointer. Raycast takes the root canvas's
 * camera, collects active graphics in drawing order, keeps those that accept the point, and
 * appends the hits top-most first, dropping those behind the camera and, if set so, those facing
 * away. It never clears the caller's list, so several raycasters can fill one before EventSystem
 * sorts it. graphics_ and hits_ are buffers refilled on each call.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

namespace {

// The graphics drawn by `canvas`, in draw order: depth first through its active
// objects, leaving out nested canvases that have a raycaster of their own.
void CollectGraphics(const GameObject& go, const GameObject& canvasObject,
                     std::vector<Graphic*>& out) {
    if (!go.activeInHierarchy()) return;
    // A nested canvas without an active raycaster is still walked, so its graphics are hit through
    // this one.
    if (&go != &canvasObject && go.GetComponent<Canvas>())
        if (auto* own = go.GetComponent<GraphicRaycaster>(); own && own->isActiveAndEnabled())
            return;
    go.ForEachComponent<Graphic>([&](Graphic& g) {
        if (g.isActiveAndEnabled()) out.push_back(&g);
    });
    for (Transform* child : go.transform().Children())
        CollectGraphics(child->gameObject(), canvasObject, out);
}

}  // namespace

Canvas* GraphicRaycaster::canvas() const {
    return GetComponent<Canvas>();
}

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    return c ? c->rootCanvas().eventCamera() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    // INT_MIN ranks canvases seen through a camera below overlays when the event system compares
    // this priority.
    return c && c->rootCanvas().isOverlay() ? c->rootCanvas().sortingOrder() : INT_MIN;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& resultAppendList) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) return;
    Canvas& root = c->rootCanvas();
    const Camera* camera = nullptr;
    if (!root.isOverlay()) {
        camera = root.eventCamera();
        if (!camera || !camera->isActiveAndEnabled()) return;
        const Rect view = camera->pixelRect();
        const Vector2 p = eventData.position;
        if (p.x < view.xMin() || p.x > view.xMax() || p.y < view.yMin() || p.y > view.yMax())
            return;
    }

    std::vector<Graphic*>& graphics = graphics_;
    graphics.clear();
    CollectGraphics(gameObject(), gameObject(), graphics);
    std::vector<Hit>& hits = hits_;
    hits.clear();
    // Depth is the place in drawing order, counting graphics that were missed too.
    for (int depth = 0; depth < static_cast<int>(graphics.size()); ++depth)
        if (graphics[depth]->Raycast(eventData.position, camera))
            hits.push_back({graphics[depth], depth});
    // Top-most first: the last drawn is on top (hits were found in drawing order).
    std::reverse(hits.begin(), hits.end());

    const Vector3 viewForward = camera ? camera->transform().forward() : Vector3::forward;
    for (const Hit& hit : hits) {
        const Transform& t = hit.graphic->transform();
        const Vector3 facing = t.forward();
        // The product is negative for a graphic turned away from the view and zero for one seen
        // edge-on; both are skipped.
        if (ignoreReversedGraphics_ && Vector3::Dot(viewForward, facing) <= 0) continue;
        Vector3 world;
        if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(
                hit.graphic->rectTransform(), eventData.position, camera, world))
            continue;
        float distance = 0;
        if (camera) {
            distance = Vector3::Dot(world - camera->transform().position(), viewForward);
            // The distance is measured along the view direction, so a negative one lies behind the
            // camera. Overlay hits keep distance 0.
            if (distance < 0) continue;
        }
        RaycastResult result;
        result.gameObject = &hit.graphic->gameObject();
        result.module = this;
        result.distance = distance;
        // Taken before the append and counted over the shared list, so hits of different
        // raycasters get different numbers.
        result.index = static_cast<int>(resultAppendList.size());
        result.depth = hit.depth;
        result.sortingOrder = root.sortingOrder();
        result.worldPosition = world;
        result.worldNormal = -facing;
        result.screenPosition = eventData.position;
        resultAppendList.push_back(result);
    }
}

}  // namespace Engine
