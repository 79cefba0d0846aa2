// The world's input: collects what the window layer and the injection API feed between
// frames and turns it, at the start of each frame (PollInput), into that frame's state,
// which the Input facade reads. Made with the world on first use; systems that read the
// pointers in PollInput (the UI event system) make it first, so it polls before them.
//
// Positions are in pixels with the origin at the bottom-left (the window layer flips
// its y). The primary pointer is mouse button 0, or the first finger that touched down
// while the pointer was up; its press and release are mouse button 0's.
//
// Events are taken in the order fed. Each button and each finger changes state at most
// once per frame: a press and a release fed between the same two frames show as a press
// in one frame and the release in the next, so every press is seen held at least once.
// Whatever was fed after the event held back waits with it.
#pragma once

#include <functional>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/scene/WorldSystem.h"

namespace Engine {

class World;

class InputSystem : public WorldSystem {
public:
    static constexpr SystemPlace place = SystemPlace::Input;

    static constexpr int ButtonCount = 3;  // 0 left, 1 right, 2 middle

    // One fed event, as it waits for the next poll.
    struct Event {
        enum class Kind {
            ButtonDown,
            ButtonUp,
            Motion,
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel
        };
        Kind kind;
        int id = 0;  // button or finger
        Vector2 position;
    };

    // Sees every event as it is fed (a recording keeps them).
    using FeedObserver = std::function<void(const Event&)>;

    explicit InputSystem(World& world);

    // --- fed by the window layer ---
    // A button outside 0..2 is ignored.
    void FeedMouseButton(int button, bool down, Vector2 position);
    void FeedMouseMotion(Vector2 position);
    void FeedTouchDown(int fingerId, Vector2 position);
    void FeedTouchMove(int fingerId, Vector2 position);
    void FeedTouchUp(int fingerId, Vector2 position);
    void FeedTouchCancel(int fingerId);
    // Any of the above, as an event.
    void Feed(const Event& event);

    // --- replays ---
    void SetFeedObserver(FeedObserver observer) { observer_ = std::move(observer); }
    // While held, the feeds above are ignored (a window's or a player's pointer must not
    // disturb a replay); FeedReplayed passes regardless.
    void SetOutsideFeedsIgnored(bool ignored) { outsideIgnored_ = ignored; }
    void FeedReplayed(const Event& event);

    // --- this frame's state ---
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 mousePosition() const { return pointerPosition_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // std::out_of_range for an index outside 0..touchCount()-1.
    const Touch& GetTouch(int index) const;
    // The finger that drives the primary pointer, or -1 when it is the mouse (or up).
    int primaryFingerId() const { return primaryFinger_; }

    void PollInput() override;

private:
    struct ButtonState {
        bool held = false;
        bool down = false;  // this frame
        bool up = false;    // this frame
    };
    // Applies one event to this frame's state; false when it must wait for the next frame.
    bool Apply(const Event& e, std::vector<int>& changedFingers,
               bool (&changedButtons)[ButtonCount]);
    Touch* FindTouch(int fingerId);
    void SetPrimary(bool down, Vector2 position, bool (&changedButtons)[ButtonCount]);

    // Events waiting for their frame, oldest first (a list that keeps its room: a frame
    // takes what it applies off the front).
    std::vector<Event> queue_;
    FeedObserver observer_;
    bool outsideIgnored_ = false;
    ButtonState buttons_[ButtonCount];
    bool mouseButton0_ = false;  // the mouse's own button 0, apart from touches
    Vector2 pointerPosition_;
    std::vector<Touch> touches_;  // in the order the fingers touched down
    int primaryFinger_ = -1;
    // PollInput's working lists, kept for their room.
    std::vector<Vector2> startScratch_;
    std::vector<int> changedFingersScratch_;
};

}  // namespace Engine
