// A group setting for the UI elements on its object and below: their alpha is
// multiplied by the alpha of every group above them (alpha 0 hides them), interactable
// false makes their controls unresponsive, blocksRaycasts false lets pointers pass
// through them to whatever lies behind. A group with ignoreParentGroups stops the
// groups above it from applying. Disabled groups do not apply.
#pragma once

#include "engine/scene/Component.h"

namespace Engine {

class GameObject;

class CanvasGroup : public Component {
public:
    // Clamped to [0, 1]; a value that is not a number is refused (Engine::Exception).
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

    // What the groups on `gameObject` and above it say, combined.
    static float EffectiveAlpha(const GameObject& gameObject);
    static bool AllowsInteraction(const GameObject& gameObject);
    static bool AllowsRaycasts(const GameObject& gameObject);

private:
    friend void RegisterUiTypes();
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace Engine
