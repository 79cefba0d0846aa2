/*
 * Turns the input system's state into calls on UI handlers. PollInput lays out the canvases first,
 * so that raycasts see current rectangles, then samples the pointers and takes each sample through
 * raycast, press, release, enter and exit, and drag. State that must last between frames is in the
 * PointerEventData kept per pointer id, and handlers receive that same record. Handlers may
 * destroy objects or change the registered lists, so objects needed after a handler call are held
 * as Ref and the lists are walked as copies.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Exception.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

constexpr float doubleClickTime = 0.3f;  // seconds between presses that count as one multi-click

// Whether `a` lies on top of `b`.
bool OnTop(const RaycastResult& a, const RaycastResult& b) {
    const BaseRaycaster* ma = a.module.Get();
    const BaseRaycaster* mb = b.module.Get();
    // These priorities are compared only between two different raycasters that both still exist.
    // Camera depth decides only when both have a camera; otherwise sortOrderPriority is asked
    // next.
    if (ma != mb && ma && mb) {
        const Camera* ca = ma->eventCamera();
        const Camera* cb = mb->eventCamera();
        if (ca && cb && ca->depth() != cb->depth()) return ca->depth() > cb->depth();
        if (ma->sortOrderPriority() != mb->sortOrderPriority())
            return ma->sortOrderPriority() > mb->sortOrderPriority();
        if (ma->renderOrderPriority() != mb->renderOrderPriority())
            return ma->renderOrderPriority() > mb->renderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Draw depths count within one raycaster only.
    if (ma == mb && a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    // The raycaster numbers its hits by their place in the result list, so full ties keep the
    // order in which they were found.
    return a.index < b.index;
}

// A stable sort that needs no buffer: the lists here are the few hits under one pointer.
template <typename T, typename Less>
void InsertionSort(std::vector<T>& list, Less less) {
    for (std::size_t i = 1; i < list.size(); ++i)
        for (std::size_t j = i; j > 0 && less(list[j], list[j - 1]); --j)
            std::swap(list[j], list[j - 1]);
}

GameObject* ParentOf(const GameObject& go) {
    Transform* parent = go.transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

// A null `of` gives false: when the pointer moves onto nothing, no ancestor counts as shared and
// the whole old chain is left.
bool IsSelfOrAncestor(const GameObject* candidate, const GameObject* of) {
    for (const GameObject* go = of; go; go = ParentOf(*go))
        if (go == candidate) return true;
    return false;
}

// Runs the layout groups of the tree below `go`, parents before children (a group
// sizes its children, whose own groups then fill them).
void RunLayoutGroups(GameObject& go) {
    // Nothing below an inactive object is active, so the whole subtree can be skipped.
    if (!go.activeInHierarchy()) return;
    go.ForEachComponent<HorizontalOrVerticalLayoutGroup>(
        [](HorizontalOrVerticalLayoutGroup& group) {
            if (group.isActiveAndEnabled()) group.SetLayout();
        });
    for (Transform* child : go.transform().Children()) RunLayoutGroups(child->gameObject());
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    // Pointers are read in PollInput: the input system must poll first.
    world.System<InputSystem>();
}

EventSystem* EventSystem::current() {
    World* world = World::CurrentOrNull();
    return world ? &world->System<EventSystem>() : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = GetPointerEventData(pointerId);
    return data && data->pointerEnter;
}

const PointerEventData* EventSystem::GetPointerEventData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::SetPixelDragThreshold(int pixels) {
    if (pixels < 0) throw Exception("EventSystem: pixelDragThreshold must not be negative");
    pixelDragThreshold_ = pixels;
}

void EventSystem::AddRaycaster(BaseRaycaster& raycaster) {
    // Removing first keeps each raycaster listed once, moves one that is added again to the end,
    // and clears out entries whose raycaster is gone.
    RemoveRaycaster(raycaster);
    raycasters_.emplace_back(&raycaster);
}

void EventSystem::RemoveRaycaster(BaseRaycaster& raycaster) {
    std::erase_if(raycasters_,
                  [&](const Ref<BaseRaycaster>& r) { return !r || r.Get() == &raycaster; });
}

void EventSystem::AddCanvas(Canvas& canvas) {
    RemoveCanvas(canvas);
    canvases_.emplace_back(&canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& raycastResults) {
    raycastResults.clear();
    // A raycaster may switch others on or off while it runs: work on a copy.
    ScratchCopy raycasters(raycasterScratch_, raycasters_);
    for (const auto& ref : raycasters.list) {
        // Checked at its turn, not when the copy is made: a raycaster that ran earlier in this
        // loop may have destroyed or disabled this one.
        BaseRaycaster* r = ref.Get();
        if (r && r->isActiveAndEnabled()) r->Raycast(eventData, raycastResults);
    }
    InsertionSort(raycastResults, OnTop);
}

void EventSystem::UpdateCanvases() {
    ScratchCopy canvases(canvasScratch_, canvases_);
    for (const auto& ref : canvases.list) {
        Canvas* c = ref.Get();
        // Nested canvases lie in the tree of their root and are laid out with it.
        if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        // Nothing it reads changed since a layout that changed nothing: it stands.
        const Canvas::LayoutStamp before = c->CurrentLayoutStamp();
        if (before == c->settledLayout) continue;
        // Placing the whole tree first gives the groups their containers' sizes; what a
        // group changes is placed again as it changes.
        c->rectTransform().SyncTree();
        RunLayoutGroups(c->gameObject());
        const Canvas::LayoutStamp after = c->CurrentLayoutStamp();
        // The groups may have changed the very inputs they read. Equal stamps mean that the pass
        // changed nothing, so later calls skip this canvas until its stamp differs. Otherwise a
        // default stamp is stored, so that the unsettled layout is not taken for a finished one.
        c->settledLayout = before == after ? after : Canvas::LayoutStamp{};
    }
}

void EventSystem::PollInput() {
    UpdateCanvases();
    ReadPointers();
    for (const PointerSample& sample : samples_) ProcessPointer(sample);
}

void EventSystem::Render() {
    // Catches up with layout changes made since PollInput, such as those by event handlers;
    // settled canvases cost only a stamp comparison.
    UpdateCanvases();
}

void EventSystem::ReadPointers() {
    const InputSystem& input = world_.System<InputSystem>();
    const int finger = input.primaryFingerId();
    // Kept when the input system names no finger: in the frame it lifts, the touch loop below must
    // still recognise it, or the same finger would also be handled as a further pointer.
    if (finger >= 0) primaryFinger_ = finger;
    const Vector2 position = input.mousePosition();
    const bool pressed = input.GetMouseButtonDown(0);
    const bool held = input.GetMouseButton(0);
    // A press decides whether the primary pointer is a finger or a mouse, and movement with
    // nothing held means a mouse. In between the last answer stands, so a lifted finger has hovers
    // false and leaves what it was over, while a mouse at rest goes on hovering.
    if (pressed)
        primaryIsTouch_ = finger >= 0;
    else if (!held && position != primaryPosition_)
        primaryIsTouch_ = false;  // a mouse moving while up
    primaryPosition_ = position;

    std::vector<PointerSample>& samples = samples_;
    samples.clear();
    samples.push_back({PointerEventData::primaryPointerId, position, pressed,
                       input.GetMouseButtonUp(0), held, false, !primaryIsTouch_ || held});
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        if (touch.fingerId == primaryFinger_) continue;  // that finger is the primary pointer
        const bool ended =
            touch.phase == Touch::Phase::Ended || touch.phase == Touch::Phase::Canceled;
        samples.push_back({touch.fingerId, touch.position, touch.phase == Touch::Phase::Began,
                           ended, !ended, touch.phase == Touch::Phase::Canceled, !ended});
    }
    if (finger < 0) primaryFinger_ = -1;  // lifted: it was skipped in its last frame
}

void EventSystem::ProcessPointer(const PointerSample& sample) {
    // Map entries stay in place when others are added or erased, so the reference taken here holds
    // for the whole call. A new entry has no earlier position, hence its zero delta.
    auto [it, fresh] = pointers_.try_emplace(sample.pointerId);
    PointerEventData& data = it->second;
    data.pointerId = sample.pointerId;
    data.delta = fresh ? Vector2::zero : sample.position - data.position;
    data.position = sample.position;
    data.button = PointerEventData::InputButton::Left;

    RaycastAll(data, results_);
    data.pointerCurrentRaycast.Clear();
    // The list is sorted top first, so the first valid result wins; if there is none, the cleared
    // raycast means that nothing is under the pointer.
    for (const RaycastResult& r : results_)
        if (r.isValid()) {
            data.pointerCurrentRaycast = r;
            break;
        }
    const bool further = sample.pointerId != PointerEventData::primaryPointerId;
    // Held as a Ref because press and release handlers run before the enter and exit step and may
    // destroy the object.
    Ref<GameObject> over = data.pointerCurrentRaycast.gameObject;

    // Press comes before release so that both in one frame still make a click.
    if (sample.pressed) ProcessPress(data);
    if (sample.released) {
        if (sample.canceled) data.eligibleForClick = false;  // taken away: no click
        ProcessRelease(data);
    }
    HandleEnterExit(data, sample.hovers ? over.Get() : nullptr);
    // Erased only after the exits are sent, since `data` lives in this entry. The primary
    // pointer's record stays, which keeps lastPress and clickTime for counting multi-clicks.
    if (further && sample.released) {
        pointers_.erase(sample.pointerId);
        return;
    }
    if (sample.held && !sample.released) ProcessDrag(data);
}

void EventSystem::ProcessPress(PointerEventData& data) {
    data.eligibleForClick = true;
    data.delta = Vector2::zero;
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    Ref<GameObject> over = data.pointerCurrentRaycast.gameObject;

    // A finger enters what it lands on before pressing it.
    HandleEnterExit(data, over.Get());

    Ref<GameObject> pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over.Get(), data, &IPointerDownHandler::OnPointerDown);
    // Also reached when the down handler destroyed its own object. If the object under the pointer
    // is gone too, the search starts from null and nothing is pressed.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.Get());

    const float now = static_cast<float>(world_.timeState().unscaledTime);
    // The time runs from the previous press, not the first of the series: presses on one object at
    // 0, 0.2 and 0.4 seconds count 1, 2 and 3. Another object, or a gap of 0.3 seconds or more,
    // starts again at 1.
    if (pressed && pressed == data.lastPress.Get() && now - data.clickTime < doubleClickTime)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;

    data.pointerPress = pressed;
    data.rawPointerPress = over;
    // Chosen once, at the press: a drag stays with this object wherever the pointer goes, and a
    // null here means that this press cannot become a drag.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over.Get());
}

void EventSystem::ProcessRelease(PointerEventData& data) {
    Ref<GameObject> pressed = data.pointerPress;
    ExecuteEvents::Execute<IPointerUpHandler>(pressed.Get(), data, &IPointerUpHandler::OnPointerUp);

    // The object under the pointer now (what would take a click there).
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(
        data.pointerCurrentRaycast.gameObject.Get());
    // A drag on the pressed object itself can still end in a click, because ProcessDrag withdraws
    // eligibility only when the press belonged to another object.
    if (pressed && pressed.Get() == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(pressed.Get(), data,
                                                     &IPointerClickHandler::OnPointerClick);

    if (data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), data,
                                                &IEndDragHandler::OnEndDrag);

    // Cleared last, so that the up, click and end-drag handlers can still read the press and drag
    // state.
    data.eligibleForClick = false;
    // The next press compares itself with this to count multi-clicks. After a drag took the press
    // over it is null, so the count restarts.
    data.lastPress = pressed;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.dragging = false;
    data.pointerDrag = nullptr;
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    if (!data.pointerDrag || !data.IsPointerMoving()) return;
    if (!data.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold_);
        // Distance is measured from the press position and compared squared. With a threshold of
        // 10, a move of (6, 7) gives 85 against 100 and waits, while (6, 8) gives exactly 100 and
        // begins the drag.
        if (data.useDragThreshold &&
            (data.pressPosition - data.position).sqrMagnitude() < threshold * threshold)
            return;
        ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.Get(), data,
                                                  &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
    }
    // The drag takes the press over from another object: that one is released, unclicked.
    if (data.pointerPress && data.pointerPress != data.pointerDrag) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data,
                                                  &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
}

void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    // Destroyed objects go first, so that the emptiness test below counts only objects that can
    // still be sent an exit.
    std::erase_if(data.hovered, [](const Ref<GameObject>& h) { return !h; });
    GameObject* old = data.pointerEnter.Get();
    // When both are null there may still be work: if the entered object was destroyed, its
    // surviving ancestors remain in hovered and need their exit.
    if (old == newEnter && (old || data.hovered.empty())) return;

    // Exit from the old object up to (not including) the first object both share.
    std::vector<Ref<GameObject>> leaving;
    // Moving from Panel/List/Item to Panel/Button leaves Item, then List, and enters Button; Panel
    // is shared and gets neither event.
    for (GameObject* go = old; go && !IsSelfOrAncestor(go, newEnter); go = ParentOf(*go))
        leaving.emplace_back(go);
    if (!old) leaving = data.hovered;  // the old object is gone: leave all that it hovered
    std::vector<Ref<GameObject>> entering;
    // If the old object is gone this is null, so entering runs up to the root and surviving
    // ancestors get an exit followed by a new enter.
    GameObject* shared = old;
    while (shared && !IsSelfOrAncestor(shared, newEnter)) shared = ParentOf(*shared);
    for (GameObject* go = newEnter; go && go != shared; go = ParentOf(*go))
        entering.emplace_back(go);

    // Both lists are complete before any handler runs, since a handler may move or destroy objects
    // and so change the parent chains. Handlers already see the new pointerEnter.
    data.pointerEnter = newEnter;
    for (const auto& go : leaving) {
        std::erase_if(data.hovered, [&](const Ref<GameObject>& h) { return h == go; });
        ExecuteEvents::Execute<IPointerExitHandler>(go.Get(), data,
                                                    &IPointerExitHandler::OnPointerExit);
    }
    for (const auto& go : entering) {
        data.hovered.push_back(go);
        ExecuteEvents::Execute<IPointerEnterHandler>(go.Get(), data,
                                                     &IPointerEnterHandler::OnPointerEnter);
    }
}

}  // namespace Engine
