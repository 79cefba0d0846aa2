/*
 * Fed events wait in a queue and change no visible state until PollInput. That clears the
 * one-frame flags and hands the events in order to Apply, stopping at the first one Apply refuses.
 * changedFingers and changedButtons live for one poll and tell Apply what has already changed.
 * Mouse and fingers share button 0 through SetPrimary; primaryFinger_ and mouseButton0_ record
 * which of them is holding it.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

InputSystem::InputSystem(World&) {
    queue_.reserve(64);  // room for a busy frame's events from the start
}

void InputSystem::Feed(const Event& event) {
    if (outsideIgnored_) return;
    FeedReplayed(event);
}

void InputSystem::FeedReplayed(const Event& event) {
    const bool button =
        event.kind == Event::Kind::ButtonDown || event.kind == Event::Kind::ButtonUp;
    // Apply indexes its button arrays by this id without checking, so bad ids must stop here. They
    // do not reach the observer either.
    if (button && (event.id < 0 || event.id >= ButtonCount)) return;
    queue_.push_back(event);
    // Called at feed time, before the event is applied and perhaps several frames ahead of it.
    if (observer_) observer_(event);
}

void InputSystem::FeedMouseButton(int button, bool down, Vector2 position) {
    Feed({down ? Event::Kind::ButtonDown : Event::Kind::ButtonUp, button, position});
}

void InputSystem::FeedMouseMotion(Vector2 position) {
    Feed({Event::Kind::Motion, 0, position});
}

void InputSystem::FeedTouchDown(int fingerId, Vector2 position) {
    Feed({Event::Kind::TouchDown, fingerId, position});
}

void InputSystem::FeedTouchMove(int fingerId, Vector2 position) {
    Feed({Event::Kind::TouchMove, fingerId, position});
}

void InputSystem::FeedTouchUp(int fingerId, Vector2 position) {
    Feed({Event::Kind::TouchUp, fingerId, position});
}

void InputSystem::FeedTouchCancel(int fingerId) {
    Feed({Event::Kind::TouchCancel, fingerId, {}});
}

bool InputSystem::GetMouseButton(int button) const {
    return button >= 0 && button < ButtonCount && buttons_[button].held;
}

bool InputSystem::GetMouseButtonDown(int button) const {
    return button >= 0 && button < ButtonCount && buttons_[button].down;
}

bool InputSystem::GetMouseButtonUp(int button) const {
    return button >= 0 && button < ButtonCount && buttons_[button].up;
}

// The reference points into touches_, which the next PollInput may shift or erase; copy the touch
// to keep it longer.
const Touch& InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("GetTouch: no touch at that index");
    return touches_[index];
}

// Also finds touches that ended this frame, as they stay listed until the next poll; callers check
// the phase.
Touch* InputSystem::FindTouch(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void InputSystem::PollInput() {
    // Last frame's ends are gone; the rest start the frame stationary.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled;
    });
    // Filled after the erase above, so start[i] belongs to touches_[i]. Apply only appends touches
    // or changes them in place, which keeps the indices matched.
    std::vector<Vector2>& start = startScratch_;
    start.clear();
    for (Touch& t : touches_) {
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = Vector2::zero;
        start.push_back(t.position);
    }
    // `held` carries over from frame to frame; only the edges are cleared.
    for (ButtonState& b : buttons_) b.down = b.up = false;

    std::vector<int>& changedFingers = changedFingersScratch_;
    changedFingers.clear();
    bool changedButtons[ButtonCount] = {};
    std::size_t applied = 0;
    // A press, release and press fed together take three polls, one change in each.
    while (applied < queue_.size() && Apply(queue_[applied], changedFingers, changedButtons))
        ++applied;
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));

    // Gives the net movement of the frame: moves from x 10 to 15 to 30 make 20. Touches that began
    // in this poll lie past the end of start and keep a zero delta.
    for (std::size_t i = 0; i < start.size() && i < touches_.size(); ++i)
        touches_[i].deltaPosition = touches_[i].position - start[i];
}

// The position is taken even when the button state stays the same. Only a real change sets an edge
// flag and uses up button 0's change for this frame.
void InputSystem::SetPrimary(bool down, Vector2 position, bool (&changedButtons)[ButtonCount]) {
    ButtonState& b = buttons_[0];
    pointerPosition_ = position;
    if (b.held == down) return;
    b.held = down;
    (down ? b.down : b.up) = true;
    changedButtons[0] = true;
}

// A refused event is applied again next frame, so each `return false` must come before any state
// is written.
bool InputSystem::Apply(const Event& e, std::vector<int>& changedFingers,
                        bool (&changedButtons)[ButtonCount]) {
    const auto fingerChanged = [&](int id) {
        return std::find(changedFingers.begin(), changedFingers.end(), id) != changedFingers.end();
    };
    switch (e.kind) {
        case Event::Kind::ButtonDown:
        case Event::Kind::ButtonUp: {
            const bool down = e.kind == Event::Kind::ButtonDown;
            if (changedButtons[e.id]) return false;
            if (e.id == 0) {
                // Recorded even while a finger holds the pointer, so that a later finger does not
                // become primary with the mouse button down.
                mouseButton0_ = down;
                // A finger already holds the primary pointer: the mouse waits its turn.
                if (primaryFinger_ < 0) SetPrimary(down, e.position, changedButtons);
            } else {
                ButtonState& b = buttons_[e.id];
                pointerPosition_ = e.position;
                if (b.held != down) {
                    b.held = down;
                    (down ? b.down : b.up) = true;
                    changedButtons[e.id] = true;
                }
            }
            return true;
        }
        case Event::Kind::Motion:
            // While a finger is primary, mouse motion is used up without effect.
            if (primaryFinger_ < 0) pointerPosition_ = e.position;
            return true;
        case Event::Kind::TouchDown: {
            // A finger that lifted and landed again between two polls waits, so its end is seen
            // for one frame.
            if (fingerChanged(e.id)) return false;
            Touch* t = FindTouch(e.id);
            if (t && t->phase != Touch::Phase::Ended && t->phase != Touch::Phase::Canceled)
                return true;  // already down
            const bool becomesPrimary = primaryFinger_ < 0 && !mouseButton0_;
            // If the mouse was released in this poll, the finger's press of button 0 has to wait a
            // frame.
            if (becomesPrimary && changedButtons[0]) return false;
            if (t) {
                *t = {e.id, e.position, {}, Touch::Phase::Began, 1};
            } else {
                touches_.push_back({e.id, e.position, {}, Touch::Phase::Began, 1});
            }
            changedFingers.push_back(e.id);
            if (becomesPrimary) {
                primaryFinger_ = e.id;
                SetPrimary(true, e.position, changedButtons);
            }
            return true;
        }
        case Event::Kind::TouchMove: {
            Touch* t = FindTouch(e.id);
            // Events for unknown or finished fingers count as applied; refusing them would block
            // the queue.
            if (!t || t->phase == Touch::Phase::Ended || t->phase == Touch::Phase::Canceled)
                return true;
            // A new touch stays Began even if it moves in its first frame, so its start is not
            // hidden.
            if (t->phase != Touch::Phase::Began && e.position != t->position)
                t->phase = Touch::Phase::Moved;
            t->position = e.position;
            if (e.id == primaryFinger_) pointerPosition_ = e.position;
            return true;
        }
        case Event::Kind::TouchUp:
        case Event::Kind::TouchCancel: {
            Touch* t = FindTouch(e.id);
            if (!t || t->phase == Touch::Phase::Ended || t->phase == Touch::Phase::Canceled)
                return true;
            if (fingerChanged(e.id)) return false;
            const bool primary = e.id == primaryFinger_;
            if (primary && changedButtons[0]) return false;
            const bool cancel = e.kind == Event::Kind::TouchCancel;
            t->phase = cancel ? Touch::Phase::Canceled : Touch::Phase::Ended;
            // A cancel carries no position, so the last known one stays and is passed to
            // SetPrimary below.
            if (!cancel) t->position = e.position;
            changedFingers.push_back(e.id);
            if (primary) {
                // Other fingers still down do not take over; the next primary finger must be a new
                // touch.
                primaryFinger_ = -1;
                SetPrimary(false, t->position, changedButtons);
            }
            return true;
        }
    }
    return true;
}

}  // namespace Engine
