#include "game/Line.h"

#include <algorithm>
#include <coroutine>

#include "engine/async/Awaitables.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

using Engine::Vector3;

namespace {

// The ray from the main camera through the pointer; false without a main camera.
bool PointerRay(Engine::Ray& ray) {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return false;
    ray = camera->ScreenPointToRay(Engine::Input::mousePosition());
    return true;
}

bool ExactlyEqual(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

float Line::MaxDistance() const {
    return gameParameter ? gameParameter->MaxStamina : GameParameter{}.MaxStamina;
}

Engine::Task<> Line::DrawStartAsync() {
    Engine::Ref<Line> self(this);
    while (!CheckInputStart()) {
        co_await Engine::NextFrame();
        if (!self) co_await std::suspend_always{};  // gone with its level: never resumes
    }
}

Engine::Task<std::reference_wrapper<Line::Points>> Line::DrawEndAsync() {
    Engine::Ref<Line> self(this);
    bool isBlocked = false;
    while (!DrawLine(isBlocked)) {
        co_await Engine::NextFrame();
        if (!self) co_await std::suspend_always{};
    }
    co_return std::ref(rendererPositions);
}

void Line::Awake() {
    // Room for the longest stroke up front (a stroke takes points while it has at most
    // maxLinePosCount), here and in the renderer, so that drawing one allocates nothing.
    const auto most = static_cast<int>(std::clamp(maxLinePosCount, 0.0f, 4096.0f)) + 1;
    rendererPositions.reserve(static_cast<std::size_t>(most));
    if (lineLenderer) {
        const int count = lineLenderer->positionCount();
        if (count < most) {
            lineLenderer->SetPositionCount(most);
            lineLenderer->SetPositionCount(count);  // the first `count` stay as they were
        }
    }
}

bool Line::CheckInputStart() {
    if (!Engine::Input::GetMouseButtonDown(0)) return false;
    // A press the UI takes (a button, an open panel) is not the start of a stroke.
    if (const Engine::EventSystem* events = Engine::EventSystem::current();
        events && events->IsPointerOverGameObject())
        return false;
    Engine::Ray ray;
    if (!PointerRay(ray) || !Engine::Physics::Raycast(ray, RayLength, StartTapMask)) return false;
    Distance.SetValue(0.0f);
    rendererPositions.clear();
    startDrawSubject.OnNext();
    return true;
}

bool Line::DrawLine(bool& isBlocked) {
    Engine::Ray ray;
    if (Engine::Input::GetMouseButton(0) &&
        static_cast<float>(rendererPositions.size()) <= maxLinePosCount && PointerRay(ray))
        Sample(ray, isBlocked);
    if (Engine::Input::GetMouseButtonUp(0) || Distance.Value() >= MaxDistance()) {
        endDrawSubject.OnNext();
        return true;
    }
    return false;
}

void Line::Sample(const Engine::Ray& ray, bool& isBlocked) {
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray, hit, RayLength, GroundMask)) {
        if (Engine::Physics::Raycast(ray, RayLength, WallMask)) isBlocked = true;
        return;
    }
    const Vector3 p = hit.point() + shiftPos;
    if (Contains(p)) return;
    const Vector3 last = !rendererPositions.empty() ? rendererPositions.back()
                         : strokeOrigin             ? strokeOrigin->position()
                                                    : Vector3::zero;
    const Vector3 delta = p - last;
    const float dist = delta.magnitude();
    if (isBlocked) {
        // Stays blocked until the straight way from the last point to the finger is clear
        // of walls; walls beyond the finger (the arena's own) do not count.
        isBlocked = dist > 1e-5f && Engine::Physics::Raycast(last, delta / dist, dist, WallMask);
        if (isBlocked) return;
    }
    if (dist < moveThreshold) return;  // too close: dropped, the last point stays
    Distance.SetValue(Distance.Value() + dist);
    rendererPositions.push_back(p);
    if (lineLenderer) {
        const int count = static_cast<int>(rendererPositions.size());
        lineLenderer->SetPositionCount(count);
        lineLenderer->SetPosition(count - 1, p);
    }
}

bool Line::Contains(const Vector3& p) const {
    for (const Vector3& q : rendererPositions)
        if (ExactlyEqual(q, p)) return true;
    return false;
}
