/*
 * Feeds mouse and touch input to the event system and checks which object gets each pointer event,
 * when clicks fire and what the controls show. In each frame the enabled raycasters report what
 * lies under the pointer, the event system picks the topmost hit, and the handlers on it or on an
 * object around it are called. Logging components write those calls into one journal shared by the
 * test, so the order across objects can be checked. Press, Move and Release run one frame each,
 * which the tests that count frames depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

// Notes every pointer event it takes, as "name.event".
class PointerLog : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    // The journal is held by reference, so it has to stay alive as long as events may arrive.
    // Several logs on one journal keep the order of their events among each other.
    PointerLog(std::vector<std::string>& journal, std::string name)
        : journal_(journal), name_(std::move(name)) {}
    void OnPointerDown(PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(PointerEventData& d) override { Note("click", d); }
    void OnPointerEnter(PointerEventData& d) override { Note("enter", d); }
    void OnPointerExit(PointerEventData& d) override { Note("exit", d); }
    PointerEventData last;  // the data of the last event

private:
    // Builds entries such as "ok.down". The event data is copied, so later changes to the
    // pointer's own data do not show in the copy.
    void Note(const char* what, const PointerEventData& d) {
        journal_.push_back(name_ + "." + what);
        last = d;
    }
    std::vector<std::string>& journal_;
    std::string name_;
};

// A raycaster of the kind the framework adds: it records what it is asked and may
// report one object as hit.
class RecordingRaycaster : public BaseRaycaster {
public:
    // What the pointer data said at the moment of the call, copied because the same pointer goes
    // on changing in later frames.
    struct Seen {
        int pointerId;
        Vector2 position;
        bool eligibleForClick;
    };
    std::vector<Seen> seen;
    // While this is null the raycaster reports nothing, but still records that it was asked.
    Ref<GameObject> hit;
    float distance = 5;

    void Raycast(const PointerEventData& d, std::vector<RaycastResult>& results) override {
        // Recorded before the test for a hit, so that the number of entries equals the number of
        // calls.
        seen.push_back({d.pointerId, d.position, d.eligibleForClick});
        if (!hit) return;
        RaycastResult r;
        r.gameObject = hit;
        r.module = this;
        r.distance = distance;
        // The number of results already in the list, taken before this one is appended.
        r.index = static_cast<int>(results.size());
        r.screenPosition = d.position;
        results.push_back(r);
    }
    // There is no camera behind these hits.
    Camera* eventCamera() const override { return nullptr; }
};

class UiEventSystemTest : public Testing::WorldFixture {
protected:
    // The positions in the tests below rely on this size; the middle of the screen, for instance,
    // is (500, 1000).
    void SetUp() override { Screen::SetSize(1000, 2000); }

    Canvas& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
        auto& go = Create(name);
        auto& canvas = go.AddComponent<Canvas>();
        canvas.SetSortingOrder(sortingOrder);
        // Needed for the canvas's graphics to be found by the pointer at all.
        go.AddComponent<GraphicRaycaster>();
        return canvas;
    }
    // A rectangle centred at `centre` (canvas units from the canvas's lower-left corner).
    template <typename T = Image>
    T& MakeGraphic(Component& parent, const char* name, Vector2 centre, Vector2 size) {
        auto& go = Create(name, &parent.transform());
        auto& rect = go.AddComponent<RectTransform>();
        // The anchor depends on the parent. Right under a canvas it is the lower-left corner, so
        // on an overlay canvas the centre is a screen position. Under anything else it is the
        // parent's middle: (0, 0) is centred on the parent, and (150, 150) under a parent at (500,
        // 500) lands at (650, 650).
        const bool onCanvas = parent.GetComponent<Canvas>() != nullptr;
        rect.SetAnchorMin(onCanvas ? Vector2::zero : Vector2{.5f, .5f});
        rect.SetAnchorMax(onCanvas ? Vector2::zero : Vector2{.5f, .5f});
        rect.SetAnchoredPosition(centre);
        rect.SetSizeDelta(size);
        return go.AddComponent<T>();
    }
    // Image and button share one object, so a hit on the image lands right on the object that
    // handles the press.
    Button& MakeButton(Component& parent, const char* name, Vector2 centre, Vector2 size) {
        auto& image = MakeGraphic(parent, name, centre, size);
        return image.gameObject().AddComponent<Button>();
    }

    std::vector<std::string> journal;
};

TEST_F(UiEventSystemTest, AGraphicRaycasterSeesAPressOnAButtonAndTheClickFires) {
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton(canvas, "ok", {500, 300}, {200, 100});
    auto& log = button.gameObject().AddComponent<PointerLog>(journal, "ok");
    int clicks = 0;
    auto subscription = button.onClick().Subscribe([&] { ++clicks; });

    // The button spans 400..600 by 250..350, so the point is inside but not at its centre. One
    // frame has to deliver both the enter and the down, in that order.
    Press({450, 280});
    EXPECT_EQ((std::vector<std::string>{"ok.enter", "ok.down"}), journal);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    // This pointer is kept and read again after the release, to see the press state cleared in the
    // same data.
    const PointerEventData* data = EventSystem::current()->GetPointerEventData();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(&button.gameObject(), data->pointerPress.Get());
    EXPECT_EQ(&button.gameObject(), data->pointerCurrentRaycast.gameObject.Get());
    EXPECT_TRUE(data->eligibleForClick);

    Move({460, 290});
    Release({460, 290});
    EXPECT_EQ((std::vector<std::string>{"ok.enter", "ok.down", "ok.up", "ok.click"}), journal);
    EXPECT_EQ(1, clicks);
    // The press position stays where the button went down, while the position follows the pointer
    // to the release.
    EXPECT_EQ(Vector2(450, 280), log.last.pressPosition);
    EXPECT_EQ(Vector2(460, 290), log.last.position);
    EXPECT_EQ(PointerEventData::primaryPointerId, log.last.pointerId);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_FALSE(data->eligibleForClick);
    EXPECT_FALSE(data->pointerPress);
}

struct ClickCase {
    const char* name;
    std::vector<Vector2> path;  // pressed at the first point, moved along, released at the last
    int clicks;
};

TEST_F(UiEventSystemTest, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
    // The button spans 400..600 by 250..350, so the second point is well outside it.
    const Vector2 on{500, 300}, off{900, 1500};
    const ClickCase cases[] = {
        {"press and release on it", {on, on}, 1},
        {"released elsewhere", {on, off}, 0},
        {"pressed elsewhere, released on it", {off, on}, 0},
        {"dragged off and back before the release", {on, off, on}, 1},
    };
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton(canvas, "ok", on, {200, 100});
    int clicks = 0;
    auto subscription = button.onClick().Subscribe([&] { ++clicks; });
    for (const ClickCase& c : cases) {
        // Reset for each row, as all rows share one button and one counter.
        clicks = 0;
        Press(c.path.front());
        // Moves only through the points between the first and the last. A path of two points makes
        // no move, and the path of three visits the point outside once before coming back.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) Move(c.path[i]);
        Release(c.path.back());
        Frames(1);
        EXPECT_EQ(c.clicks, clicks) << c.name;
        EXPECT_FALSE(button.IsPressed()) << c.name;
    }
}

TEST_F(UiEventSystemTest, APressOnALabelGoesToTheButtonAroundIt) {
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton(canvas, "ok", {500, 300}, {200, 100});
    // The label is a child of the button and covers its centre, so the press below hits the label
    // and not the button's own image.
    Text& label = MakeGraphic<Text>(button, "label", {0, 0}, {180, 80});
    label.SetText("OK");
    int clicks = 0;
    auto subscription = button.onClick().Subscribe([&] { ++clicks; });
    Press({500, 300});
    const PointerEventData& data = *EventSystem::current()->GetPointerEventData();
    // The raw press is the object that was hit. The label has no handler for it, so the press
    // itself belongs to the button, the nearest object above that has one, and the click follows
    // the press.
    EXPECT_EQ(&label.gameObject(), data.rawPointerPress.Get());
    EXPECT_EQ(&button.gameObject(), data.pointerPress.Get());
    Release({500, 300});
    EXPECT_EQ(1, clicks);
}

TEST_F(UiEventSystemTest, TheTopMostGraphicTakesThePress) {
    // Within a canvas later siblings and children draw over earlier ones; between
    // overlay canvases the higher sorting order is on top, whatever the creation order.
    Canvas& high = MakeCanvas("high", 5);
    // Both canvases hold a graphic at (900, 900), so only the sorting order can decide there.
    Canvas& low = MakeCanvas("low", 1);
    auto& back = MakeGraphic(low, "back", {500, 500}, {400, 400});
    back.gameObject().AddComponent<PointerLog>(journal, "back");
    auto& front = MakeGraphic(low, "front", {500, 500}, {200, 200});
    front.gameObject().AddComponent<PointerLog>(journal, "front");
    // Its centre is at 500 + 150 = 650 on both axes and it spans 625..675. That is beyond front,
    // which ends at 600, but still over its parent back, which ends at 700.
    auto& child = MakeGraphic(back, "child", {150, 150}, {50, 50});  // sticks out of front
    child.gameObject().AddComponent<PointerLog>(journal, "child");
    auto& over = MakeGraphic(high, "over", {900, 900}, {100, 100});
    over.gameObject().AddComponent<PointerLog>(journal, "over");
    // Same rectangle as "over", but on the canvas with the lower order, so it must get nothing.
    auto& overlap = MakeGraphic(low, "under", {900, 900}, {100, 100});
    overlap.gameObject().AddComponent<PointerLog>(journal, "under");

    // One point for each rule: a later sibling over an earlier one, back where nothing covers it,
    // a child over its parent, and the higher canvas over the lower.
    const struct {
        Vector2 at;
        const char* expected;
    } cases[] = {
        {{500, 500}, "front.down"},
        {{350, 500}, "back.down"},
        {{650, 650}, "child.down"},
        {{900, 900}, "over.down"},
    };
    for (const auto& c : cases) {
        journal.clear();
        Tap(c.at);
        // A tap also leaves enter, up, click and exit entries. Only the downs are kept, and
        // comparing the whole list shows that just one object took the press.
        std::vector<std::string> downs;
        for (const auto& entry : journal)
            if (entry.ends_with(".down")) downs.push_back(entry);
        EXPECT_EQ(std::vector<std::string>{c.expected}, downs) << c.at;
    }
}

// The group's settings and the clicks that one tap in the middle must give on each of the two
// overlapping buttons.
struct GroupCase {
    const char* name;
    bool blocksRaycasts;
    bool interactable;
    float alpha;
    int frontClicks, backClicks;
};

TEST_F(UiEventSystemTest, ACanvasGroupDecidesWhetherItsButtonsTakeOrPassThePress) {
    const GroupCase cases[] = {
        {"defaults", true, true, 1, 1, 0},
        {"not blocking raycasts lets the press through", false, true, 1, 0, 1},
        {"not interactable takes the press without a click", true, false, 1, 0, 0},
        {"invisible but blocking still takes it", true, true, 0, 1, 0},
    };
    Canvas& canvas = MakeCanvas();
    // Larger than the panel and created before it, so it takes the tap only when the group lets it
    // through.
    Button& back = MakeButton(canvas, "back", {500, 500}, {400, 400});
    auto& panel = MakeGraphic(canvas, "panel", {500, 500}, {300, 300});
    // The panel itself must not catch the pointer, or it would hide the back button when the front
    // one is passed over.
    panel.SetRaycastTarget(false);
    auto& group = panel.gameObject().AddComponent<CanvasGroup>();
    Button& front = MakeButton(panel, "front", {0, 0}, {200, 200});
    int frontClicks = 0, backClicks = 0;
    auto s1 = front.onClick().Subscribe([&] { ++frontClicks; });
    auto s2 = back.onClick().Subscribe([&] { ++backClicks; });
    for (const GroupCase& c : cases) {
        // All three settings are written for each row, so nothing carries over from the row
        // before.
        group.SetBlocksRaycasts(c.blocksRaycasts);
        group.SetInteractable(c.interactable);
        group.SetAlpha(c.alpha);
        frontClicks = backClicks = 0;
        Tap({500, 500});
        EXPECT_EQ(c.frontClicks, frontClicks) << c.name;
        EXPECT_EQ(c.backClicks, backClicks) << c.name;
        // The button's own setting is not touched; it answers for the group above it. With
        // interaction off it still catches the tap, which is why neither counter moves in that
        // row.
        EXPECT_EQ(c.interactable, front.IsInteractable()) << c.name;
    }
}

TEST_F(UiEventSystemTest, ACustomRaycasterSeesEveryFrameOfThePointerWithLastFramesPressState) {
    // It has no graphic and no canvas. It gets events only because the raycaster names it.
    auto& receiver = Create("receiver");
    receiver.AddComponent<PointerLog>(journal, "receiver");
    auto& raycaster = Create("catcher").AddComponent<RecordingRaycaster>();
    raycaster.hit = &receiver;

    Frames(1);            // idle: seen, not pressed
    Press({100, 200});    // the press frame still shows the state before it
    Move({110, 210});     // held
    Release({120, 220});  // the release frame still shows the press
    Frames(1);            // up
    ASSERT_EQ(5u, raycaster.seen.size());
    // Raycasters are asked before the frame's press or release is handled, so the flag lags by one
    // frame: idle false, press false, held true, release true, up false.
    const bool eligible[] = {false, false, true, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(PointerEventData::primaryPointerId, raycaster.seen[i].pointerId) << i;
        EXPECT_EQ(eligible[i], raycaster.seen[i].eligibleForClick) << i;
    }
    EXPECT_EQ(Vector2(110, 210), raycaster.seen[2].position);
    EXPECT_EQ((std::vector<std::string>{"receiver.enter", "receiver.down", "receiver.up",
                                        "receiver.click"}),
              journal);
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());

    // A raycaster that reports nothing blocks nothing and is over nothing.
    raycaster.hit = nullptr;
    // One frame without a hit is enough for the object to get its exit.
    Frames(1);
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
    EXPECT_EQ("receiver.exit", journal.back());

    // Disabled, it is no longer asked.
    raycaster.SetEnabled(false);
    // Counted after the raycaster is disabled, so the tap's frames must add nothing.
    const std::size_t asked = raycaster.seen.size();
    Tap({100, 200});
    EXPECT_EQ(asked, raycaster.seen.size());
}

TEST_F(UiEventSystemTest, OverlayControlsComeBeforeACustomRaycastersHits) {
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton(canvas, "ok", {500, 300}, {200, 100});
    int clicks = 0;
    auto subscription = button.onClick().Subscribe([&] { ++clicks; });
    auto& receiver = Create("receiver");
    receiver.AddComponent<PointerLog>(journal, "receiver");
    auto& raycaster = Create("catcher").AddComponent<RecordingRaycaster>();
    // The raycaster reports this object wherever the pointer is, so both taps have two candidates
    // or at least this one.
    raycaster.hit = &receiver;

    Tap({500, 300});
    EXPECT_EQ(1, clicks);
    // Not even an enter may reach the receiver while the button lies above it.
    EXPECT_TRUE(journal.empty());
    // Far outside the button's 400..600 by 250..350, so the raycaster's hit is the only one left.
    Tap({800, 1500});
    EXPECT_EQ(1, clicks);
    EXPECT_EQ((std::vector<std::string>{"receiver.enter", "receiver.down", "receiver.up",
                                        "receiver.click"}),
              journal);
}

TEST_F(UiEventSystemTest, ASecondFingerPressesItsOwnButton) {
    Canvas& canvas = MakeCanvas();
    Button& left = MakeButton(canvas, "left", {250, 300}, {200, 100});
    Button& right = MakeButton(canvas, "right", {750, 300}, {200, 100});
    int leftClicks = 0, rightClicks = 0;
    auto s1 = left.onClick().Subscribe([&] { ++leftClicks; });
    auto s2 = right.onClick().Subscribe([&] { ++rightClicks; });
    // No hit is set, so it only records the pointer ids and takes nothing from the buttons.
    auto& raycaster = Create("catcher").AddComponent<RecordingRaycaster>();

    InputSystem& input = Input::system();
    // The first finger down acts as the primary pointer, so raycasters see it under the primary id
    // and not under its own 3.
    input.FeedTouchDown(3, {250, 300});  // the primary pointer
    Frames(1);
    input.FeedTouchDown(4, {750, 300});  // a further touch
    Frames(1);
    EXPECT_TRUE(left.IsPressed());
    EXPECT_TRUE(right.IsPressed());
    // Lifted in the opposite order to the presses: the second finger must click its own button
    // while the first stays down and clicks nothing yet.
    input.FeedTouchUp(4, {750, 300});
    Frames(1);
    EXPECT_EQ(1, rightClicks);
    EXPECT_EQ(0, leftClicks);
    input.FeedTouchUp(3, {250, 300});
    Frames(1);
    EXPECT_EQ(1, leftClicks);

    bool sawFinger = false, sawPrimaryFinger = false;
    for (const auto& s : raycaster.seen) {
        sawFinger = sawFinger || s.pointerId == 4;
        sawPrimaryFinger = sawPrimaryFinger || s.pointerId == 3;  // it is the primary pointer
    }
    EXPECT_TRUE(sawFinger);
    EXPECT_FALSE(sawPrimaryFinger);
    // The data of a further touch lives only as long as the touch, so asking for it now gives
    // null.
    EXPECT_EQ(nullptr, EventSystem::current()->GetPointerEventData(4));  // forgotten once lifted
}

TEST_F(UiEventSystemTest, ALiftedFingerLeavesWhatItTouchedWhileAMouseStaysOverIt) {
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton(canvas, "ok", {500, 300}, {200, 100});
    button.gameObject().AddComponent<PointerLog>(journal, "ok");
    InputSystem& input = Input::system();

    input.FeedTouchDown(0, {500, 300});
    Frames(1);
    input.FeedTouchUp(0, {500, 300});
    // Unlike a mouse, a lifted finger is nowhere, so the exit has to follow without any move.
    Frames(2);
    EXPECT_EQ((std::vector<std::string>{"ok.enter", "ok.down", "ok.up", "ok.click", "ok.exit"}),
              journal);
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
    EXPECT_EQ(Selectable::SelectionState::Normal, button.currentSelectionState());

    // The same tap with a mouse gives the same entries except the exit, as the pointer rests on
    // the button, and the button ends up highlighted instead of normal.
    journal.clear();
    Move({510, 300});  // a mouse
    Tap({510, 300});
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"ok.enter", "ok.down", "ok.up", "ok.click"}), journal);
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    EXPECT_EQ(Selectable::SelectionState::Highlighted, button.currentSelectionState());
}

TEST_F(UiEventSystemTest, AHandlerMayDestroyWhatItWasPressedOn) {
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton(canvas, "once", {500, 300}, {200, 100});
    Button& behind = MakeButton(canvas, "behind", {500, 300}, {100, 50});
    // Created second, it would otherwise lie on top and take the first tap as well.
    behind.transform().SetSiblingIndex(0);  // drawn first, under "once"
    int behindClicks = 0;
    auto s1 = behind.onClick().Subscribe([&] { ++behindClicks; });
    // The button goes away in the middle of its own click, so the event system has to finish the
    // release with the pressed object already destroyed.
    auto s2 = button.onClick().Subscribe([&] { DestroyImmediate(button.gameObject()); });
    Tap({500, 300});
    // Only this second tap can reach the button behind, hence one click and not two.
    Tap({500, 300});
    EXPECT_EQ(1, behindClicks);
}

TEST_F(UiEventSystemTest, AWorldSpaceCanvasIsHitThroughItsCamera) {
    auto& eye = Create("camera");
    auto& camera = eye.AddComponent<Camera>();
    // The camera looks along positive z, so the canvas at z = 0 is 10 units in front of it.
    eye.transform().SetPosition({0, 0, -10});

    auto& canvasObject = Create("sign");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.SetRenderMode(Canvas::RenderMode::WorldSpace);
    canvas.SetWorldCamera(&camera);
    // Has to come after the change of render mode, since an overlay canvas is placed by the screen
    // and would not keep this position.
    canvasObject.transform().SetPosition(Vector3::zero);  // it was made on the screen
    canvasObject.AddComponent<GraphicRaycaster>();
    canvas.rectTransform().SetSizeDelta({4, 2});  // world units
    // Positions count from the canvas's lower-left corner, so (2, 1) is the middle of the 4 x 2
    // canvas and the face covers all of it.
    auto& face = MakeGraphic(canvas, "face", {2, 1}, {4, 2});
    face.gameObject().AddComponent<PointerLog>(journal, "face");

    // The middle of the 1000 x 2000 screen, where the ray runs straight along the camera's axis.
    const Vector2 centre{500, 1000};
    Tap(centre);
    EXPECT_EQ((std::vector<std::string>{"face.enter", "face.down", "face.up", "face.click"}),
              journal);
    const PointerEventData& data = *EventSystem::current()->GetPointerEventData();
    // From the camera at z = -10 to the canvas at z = 0.
    EXPECT_NEAR(10, data.pointerPressRaycast.distance, 1e-3f);
    EXPECT_NEAR(0, data.pointerPressRaycast.worldPosition.z, 1e-3f);

    // Each row sets position, rotation and flag, so no row depends on another. At z = -20 the
    // canvas is behind the camera at -10, and moved to x = 10 it spans 8..12 while the ray stays
    // at x = 0.
    const struct {
        const char* name;
        Vector3 position;
        Vector3 euler;
        bool ignoreReversed;
        bool hit;
    } cases[] = {
        {"in front", {0, 0, 0}, {0, 0, 0}, true, true},
        {"behind the camera", {0, 0, -20}, {0, 0, 0}, true, false},
        {"turned away", {0, 0, 0}, {0, 180, 0}, true, false},
        {"turned away, reversed graphics allowed", {0, 0, 0}, {0, 180, 0}, false, true},
        {"off to the side", {10, 0, 0}, {0, 0, 0}, true, false},
    };
    for (const auto& c : cases) {
        canvasObject.transform().SetPosition(c.position);
        canvasObject.transform().SetEulerAngles(c.euler);
        canvasObject.GetComponent<GraphicRaycaster>()->SetIgnoreReversedGraphics(c.ignoreReversed);
        journal.clear();
        Tap(centre);
        // Only the down is looked for: whether an enter or exit comes with it depends on what the
        // previous row left under the pointer.
        EXPECT_EQ(c.hit, std::find(journal.begin(), journal.end(), "face.down") != journal.end())
            << c.name;
    }
}

TEST_F(UiEventSystemTest, AScreenSpaceCameraCanvasLinesUpWithTheScreenThroughItsCamera) {
    auto& eye = Create("camera");
    auto& camera = eye.AddComponent<Camera>();
    // Moved and turned on purpose, so a canvas that did not follow the camera's position and
    // rotation would miss the expected rectangle.
    eye.transform().SetPosition({3, 1, -4});
    eye.transform().SetEulerAngles({10, 20, 0});
    Canvas& canvas = MakeCanvas();
    canvas.SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(&camera);
    canvas.SetPlaneDistance(10);
    // Centred at (250, 500) with sides of 100, it must show at 200..300 by 450..550 on the screen.
    Button& button = MakeButton(canvas, "ok", {250, 500}, {100, 100});
    int clicks = 0;
    auto subscription = button.onClick().Subscribe([&] { ++clicks; });

    const struct {
        const char* name;
        bool orthographic;
    } cases[] = {{"perspective", false}, {"orthographic", true}};
    for (const auto& c : cases) {
        // Both projections must give the same screen rectangle, so the canvas has to be fitted to
        // the camera again when the projection changes.
        camera.SetOrthographic(c.orthographic);
        const Rect onScreen = button.GetComponent<RectTransform>()->ScreenRect();
        EXPECT_NEAR(200, onScreen.x, .05f) << c.name;
        EXPECT_NEAR(450, onScreen.y, .05f) << c.name;
        EXPECT_NEAR(100, onScreen.width, .05f) << c.name;
        EXPECT_NEAR(100, onScreen.height, .05f) << c.name;
        EXPECT_NEAR(
            10, Vector3::Distance(eye.transform().position(), canvas.transform().position()), 1e-3f)
            << c.name;
        clicks = 0;
        // Five pixels inside the left and lower edges; the next tap is five pixels outside the
        // left edge, so exactly one click is expected.
        Tap({205, 455});
        Tap({195, 455});  // just outside
        EXPECT_EQ(1, clicks) << c.name;
    }
}

TEST_F(UiEventSystemTest, ASliderFollowsThePressAndTheDrag) {
    Canvas& canvas = MakeCanvas();
    auto& track = MakeGraphic(canvas, "slider", {500, 300}, {400, 40});  // spans x 300..700
    auto& slider = track.gameObject().AddComponent<Slider>();
    auto& fillArea = Create("fill area", &track.transform()).AddComponent<RectTransform>();
    // Anchored to all of the track with no extra size, the area spans the same 300..700, and the
    // fill's anchors are fractions of that width.
    fillArea.SetAnchorMin({0, 0});
    fillArea.SetAnchorMax({1, 1});
    fillArea.SetSizeDelta({0, 0});
    auto& fill = Create("fill", &fillArea.transform()).AddComponent<RectTransform>();
    fill.SetSizeDelta({0, 0});
    fill.gameObject().AddComponent<Image>();
    slider.SetFillRect(&fill);
    std::vector<float> values;
    auto subscription = slider.onValueChanged().Subscribe([&](float v) { values.push_back(v); });

    // The value comes from the place on the track: (400 - 300) / 400 = .25, and the move to 600
    // gives 300 / 400 = .75.
    Press({400, 300});
    EXPECT_FLOAT_EQ(.25f, slider.value());
    Move({600, 305});
    EXPECT_FLOAT_EQ(.75f, slider.value());
    Move({900, 305});  // past the end
    EXPECT_FLOAT_EQ(1, slider.value());
    Release({900, 305});
    // The release happens at the place of the last move and changes nothing, so it adds no fourth
    // notification.
    EXPECT_EQ((std::vector<float>{.25f, .75f, 1}), values);
    const auto corners = fill.GetWorldCorners();
    // At the full value the fill's right edge meets the end of the track.
    EXPECT_NEAR(700, corners[2].x, 1e-3f);

    slider.SetInteractable(false);
    // On a slider that took input, this tap would set .25.
    Tap({400, 300});
    EXPECT_FLOAT_EQ(1, slider.value());
}

TEST_F(UiEventSystemTest, ControlsShowHoverAndPressThroughTheirTint) {
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton(canvas, "ok", {500, 300}, {200, 100});
    Image& image = *button.GetComponent<Image>();
    const auto& colors = button.colors();

    Move({500, 300});
    EXPECT_EQ(Selectable::SelectionState::Highlighted, button.currentSelectionState());
    EXPECT_EQ(colors.highlightedColor, image.tint());
    Press({500, 300});
    EXPECT_EQ(colors.pressedColor, image.tint());
    // Leaving the button while holding does not end the pressed state; only the release does.
    Move({900, 1500});
    EXPECT_EQ(Selectable::SelectionState::Pressed, button.currentSelectionState());  // still held
    Release({900, 1500});
    // The pointer is no longer over the button, so it goes back to normal and not to highlighted.
    EXPECT_EQ(colors.normalColor, image.tint());
    button.SetInteractable(false);
    // No frame runs in between, so switching interaction off must change the tint at once.
    EXPECT_EQ(colors.disabledColor, image.tint());
    // The tint is multiplied with the image's own colour for drawing and leaves that colour as it
    // was set.
    EXPECT_EQ(colors.disabledColor * image.color(), image.drawColor());
}

}  // namespace
