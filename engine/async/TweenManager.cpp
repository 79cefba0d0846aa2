/*
 * Keeps a world's tweens in a list and moves them on step by step. Managers nest: constructing one
 * makes it current, and destroying the current one brings back its predecessor. Ended tweens stay
 * listed until the outermost Update finishes, so indexes hold while callbacks run.
 */
#include "engine/async/TweenManager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/async/Tween.h"
#include "engine/core/Debug.h"

namespace Engine {

namespace {
TweenManager* current = nullptr;  // the current world's manager; main thread only
}

TweenManager::TweenManager() : previous_(current) {
    current = this;
}

TweenManager::~TweenManager() {
    // Handles may outlive the manager, so each core is marked ended before its callbacks are
    // dropped.
    for (auto& t : tweens_) {
        t->Abandon();
        t->Release();
    }
    if (current == this) current = previous_;
}

TweenManager& TweenManager::Current() {
    if (!current) throw std::logic_error("no world is running");
    return *current;
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) {
    tweens_.push_back(std::move(tween));
}

void TweenManager::Update(UpdateType type, float deltaTime, float unscaledDeltaTime) {
    const bool nested = updating_;
    updating_ = true;
    // By index and up to the count at entry: callbacks may start tweens (appended, so
    // they wait for the next update) or end others (marked, removed below).
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Stays valid when Add grows the list, since the vector holds pointers to the cores.
        detail::TweenCore& t = *tweens_[i];
        if (!t.IsActive()) continue;
        try {
            if (t.TargetGone())
                t.Kill(false);
            else if (t.updateType == type)
                t.Advance(t.ignoreTimeScale ? unscaledDeltaTime : deltaTime);
        } catch (const std::exception& e) {
            Debug::LogException(e);
            t.Fail();
        } catch (...) {
            Debug::LogError("A tween failed with an unknown error");
            t.Fail();
        }
    }
    updating_ = nested;
    // A nested call leaves removal to the outer loop, whose indexes would otherwise shift.
    if (!nested) RemoveEnded();
}

void TweenManager::RemoveEnded() {
    std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenCore>& t) {
        if (t->IsActive()) return false;
        t->Release();
        return true;
    });
}

// Ended tweens can still be listed, for instance after a Kill between updates, so the list's size
// would count too many.
std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->IsActive(); }));
}

}  // namespace Engine
