// The base of the event system's input raycasters: for each pointer, every active
// raycaster appends the objects under it to a shared list, which the event system then
// sorts (see EventSystem). The GraphicRaycaster finds UI graphics; other components
// may answer for anything they like. A raycaster takes part while it is active and
// enabled; a subclass that overrides OnEnable or OnDisable must call the base.
#pragma once

#include <climits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

class Camera;
class EventSystem;

class BaseRaycaster : public Component {
public:
    ~BaseRaycaster() override;

    // Appends what lies under the pointer; hits already in the list are left alone.
    virtual void Raycast(const PointerEventData& eventData,
                         std::vector<RaycastResult>& resultAppendList) = 0;
    // The camera the hits are seen through; null for screen overlays.
    virtual Camera* eventCamera() const = 0;
    // Between raycasters, higher priorities come first (after camera depth).
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventSystem* system_ = nullptr;
};

}  // namespace Engine
