// A hint for a press that misses the hero: while the hero waits for a stroke (its ring
// shows), a press on the ground that neither the hero's start target nor the UI takes
// shows `hint` ("Start on the hero") at the hero for a moment. Real seconds.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Game {

class StartHint : public Engine::Component {
public:
    static constexpr float ShowTime = 1.4f;

    // --- settings (template) ---
    Engine::Ref<Engine::GameObject> ring;  // shown while a stroke is awaited
    Engine::Ref<Engine::GameObject> hint;
    int startLayerMask = 1 << 12;  // the hero's start target

    bool Showing() const { return left > 0; }

    void Awake() override;
    void Update() override;

private:
    float left = 0;  // real seconds the hint still shows
};

}  // namespace Game
