// The world's UI event system. Once per frame, right after the input system has read
// the pointers, it lays out the canvases and then, for each pointer (the primary
// pointer every frame, further touches while they last):
//   1. asks every active raycaster for the objects under the pointer and sorts them
//      (camera depth, raycaster priorities, sorting layer and order, draw depth,
//      distance, then the order found) — the first is pointerCurrentRaycast;
//   2. sends exit and enter as the pointer moves between objects (a finger exits when
//      it lifts; a mouse stays over what it points at);
//   3. on a press: down to the hit object or its nearest parent taking it (the object
//      taking clicks when none takes downs), which becomes pointerPress;
//   4. on a release: up to pointerPress, then a click if the object taking clicks
//      under the pointer is pointerPress and the press is still eligible for a click;
//   5. while held: begin drag, drag and end drag to the object taking drags, once the
//      pointer moves pixelDragThreshold pixels from where it was pressed.
// Made with the world on first use; EventSystem::current() is the current world's.
#pragma once

#include <map>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/WorldSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

class BaseRaycaster;
class Canvas;
class World;

class EventSystem : public WorldSystem {
public:
    static constexpr SystemPlace place = SystemPlace::Ui;

    explicit EventSystem(World& world);

    // The current world's event system (made on first use); null without a world.
    static EventSystem* current();

    // Whether the pointer is over an object that a raycaster reported.
    bool IsPointerOverGameObject(int pointerId = PointerEventData::primaryPointerId) const;
    // The pointer's record, or null when the pointer has not been seen.
    const PointerEventData* GetPointerEventData(
        int pointerId = PointerEventData::primaryPointerId) const;

    // Fills `raycastResults` with what every active raycaster finds, sorted, top first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults);

    // Pixels a held pointer must move before a drag begins; not negative.
    int pixelDragThreshold() const { return pixelDragThreshold_; }
    void SetPixelDragThreshold(int pixels);

    // Lays out every active canvas now (layout groups, then rectangle placements).
    void UpdateCanvases();

    // Engine internals: raycasters and canvases register while active and enabled.
    void AddRaycaster(BaseRaycaster& raycaster);
    void RemoveRaycaster(BaseRaycaster& raycaster);
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

    void PollInput() override;
    void Render() override;

private:
    struct PointerSample {
        int pointerId;
        Vector2 position;
        bool pressed;   // went down this frame
        bool released;  // went up this frame
        bool held;
        bool canceled;  // a touch taken away by the system: released without a click
        bool hovers;    // over what it points at even when up (a mouse; a lifted finger is not)
    };
    // A copy of a list to walk while its hooks change the list, made in a buffer kept
    // between frames (a nested walk takes a fresh one).
    template <typename T>
    struct ScratchCopy {
        ScratchCopy(std::vector<T>& scratch, const std::vector<T>& from)
            : home(scratch), list(std::move(scratch)) {
            list.assign(from.begin(), from.end());
        }
        ~ScratchCopy() {
            list.clear();
            home = std::move(list);
        }
        ScratchCopy(const ScratchCopy&) = delete;
        ScratchCopy& operator=(const ScratchCopy&) = delete;
        std::vector<T>& home;
        std::vector<T> list;
    };

    // This frame's pointers into samples_.
    void ReadPointers();
    void ProcessPointer(const PointerSample& sample);
    void ProcessPress(PointerEventData& data);
    void ProcessRelease(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);

    World& world_;
    std::vector<Ref<BaseRaycaster>> raycasters_;
    std::vector<Ref<Canvas>> canvases_;
    std::map<int, PointerEventData> pointers_;
    std::vector<RaycastResult> results_;  // reused between pointers
    std::vector<PointerSample> samples_;
    std::vector<Ref<BaseRaycaster>> raycasterScratch_;
    std::vector<Ref<Canvas>> canvasScratch_;
    int pixelDragThreshold_ = 10;
    // The finger driving the primary pointer, kept through the frame it lifts (when the
    // input system no longer names it), and whether the primary's last press was a finger.
    int primaryFinger_ = -1;
    bool primaryIsTouch_ = false;
    Vector2 primaryPosition_;
};

}  // namespace Engine
