/*
 * Clones the mark template under this object at every inner division of the bar.
 */
#include "game/HPBarSeparator.h"

#include "engine/resources/Instantiate.h"
#include "engine/ui/RectTransform.h"

void HPBarSeparator::Setup(int maxHealth) {
    if (maxHealth < 2 || !separatorTemplate) return;
    const float step = barWidth / static_cast<float>(maxHealth);
    for (int k = 1; k < maxHealth; ++k) {
        Engine::GameObject& mark = Engine::Instantiate(*separatorTemplate, &transform());
        // Width 100 and health 4 put marks at 25, 50 and 75.
        Engine::RectTransform::Of(mark).SetAnchoredPosition({step * static_cast<float>(k), 0});
    }
}
