/*
 * Combines the group settings that apply to an object by walking from it up through its parents on
 * each query, keeping no result between calls. The three static queries share ForEachGroup:
 * EffectiveAlpha visits each applying group, while the other two end at the first that says no.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/Exception.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {

// Calls visit(group) for each enabled group from `go` upward, until a group that
// ignores its parents; stops early when visit returns false.
template <typename F>
void ForEachGroup(const GameObject& go, F&& visit) {
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        bool stop = false;
        bool done = false;
        t->gameObject().ForEachComponent<CanvasGroup>([&](CanvasGroup& group) {
            if (done || !group.enabled()) return;
            done = !visit(group);
            // Ends the walk only after this object, so further groups beside this one still count.
            stop = stop || group.ignoreParentGroups();
        });
        if (done || stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    if (std::isnan(alpha)) throw Exception("CanvasGroup: alpha is not a number");
    alpha_ = Mathf::Clamp01(alpha);
}

float CanvasGroup::EffectiveAlpha(const GameObject& gameObject) {
    float alpha = 1;
    ForEachGroup(gameObject, [&](const CanvasGroup& g) {
        // Alpha 0.5 under a group of 0.5 gives 0.25.
        alpha *= g.alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& gameObject) {
    bool allowed = true;
    // The assigned value is also the visitor's result, so the first false ends the walk and stays
    // in allowed.
    ForEachGroup(gameObject, [&](const CanvasGroup& g) { return allowed = g.interactable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& gameObject) {
    bool allowed = true;
    ForEachGroup(gameObject, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts(); });
    return allowed;
}

}  // namespace Engine
