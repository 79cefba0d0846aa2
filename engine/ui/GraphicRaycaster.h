// The raycaster of a canvas: it hits the graphics of the canvas on its object (and of
// nested canvases that have no raycaster of their own) under a pointer, top-most first.
// Overlays are hit in pixels; camera and world-space canvases through the event camera
// (the canvas's camera, else the main camera), in front of it only. With
// ignoreReversedGraphics, graphics turned away from the camera are not hit.
#pragma once

#include <vector>

#include "engine/ui/BaseRaycaster.h"

namespace Engine {

class Canvas;
class Graphic;

class GraphicRaycaster : public BaseRaycaster {
public:
    bool ignoreReversedGraphics() const { return ignoreReversedGraphics_; }
    void SetIgnoreReversedGraphics(bool ignore) { ignoreReversedGraphics_ = ignore; }

    void Raycast(const PointerEventData& eventData,
                 std::vector<RaycastResult>& resultAppendList) override;
    Camera* eventCamera() const override;
    // Overlays sort by their canvas's sorting order, above everything seen by cameras.
    int sortOrderPriority() const override;

    Canvas* canvas() const;

private:
    friend void RegisterUiTypes();
    struct Hit {
        Graphic* graphic;
        int depth;
    };
    bool ignoreReversedGraphics_ = true;
    // Working lists of Raycast, kept so that a frame allocates nothing.
    std::vector<Graphic*> graphics_;
    std::vector<Hit> hits_;
};

}  // namespace Engine
