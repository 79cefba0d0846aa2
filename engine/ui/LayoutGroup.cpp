/*
 * Turns the sizes asked for by a group's children into positions and sizes, one axis at a time.
 * SetLayout gathers the children that take part, with Measure noting the sizes each asks for and
 * has now. Along the row or column the children share the room between them; across it each is
 * fitted on its own. SetInsetAndSizeFromParentEdge then applies the results, re-anchoring the
 * children to the group's left and top edges.
 */
#include "engine/ui/LayoutGroup.h"

#include <vector>

#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

struct Item {
    RectTransform* rect;
    float min[2], preferred[2], flexible[2];
    float current[2];
};

Item Measure(RectTransform& rect, const LayoutElement* element) {
    Item item{&rect, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    const Vector2 size = rect.rect().size();
    item.current[0] = size.x;
    item.current[1] = size.y;
    if (element) {
        const float mins[2] = {element->minWidth(), element->minHeight()};
        const float prefs[2] = {element->preferredWidth(), element->preferredHeight()};
        const float flexes[2] = {element->flexibleWidth(), element->flexibleHeight()};
        for (int a = 0; a < 2; ++a) {
            item.min[a] = Mathf::Max(mins[a], 0.0f);
            // Preferred is never below minimum, so an unset preferred size (-1) with a minimum of
            // 50 counts as 50, and totalPreferred cannot fall below totalMin.
            item.preferred[a] = Mathf::Max(item.min[a], prefs[a]);
            item.flexible[a] = Mathf::Max(flexes[a], 0.0f);
        }
    }
    return item;
}

}  // namespace

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    RectTransform& self = RectTransform::Of(gameObject());
    // Working lists kept between calls, so that laying out every frame allocates nothing
    // (a layout never runs inside another).
    static std::vector<Item> items;
    static std::vector<float> slot, sizeOn, offset;
    items.clear();
    for (Transform* child : transform().Children()) {
        GameObject& go = child->gameObject();
        if (!go.activeInHierarchy()) continue;
        auto* rect = go.GetComponent<RectTransform>();
        if (!rect) continue;
        auto* element = go.GetComponent<LayoutElement>();
        // A disabled element counts as absent, so this comes before ignoreLayout is asked: its
        // ignoreLayout has no effect either.
        if (element && !element->isActiveAndEnabled()) element = nullptr;
        if (element && element->ignoreLayout()) continue;
        items.push_back(Measure(*rect, element));
    }
    // Also keeps the unsigned items.size() - 1 below from wrapping round.
    if (items.empty()) return;

    const int along = vertical_ ? 1 : 0;
    const Vector2 size = self.rect().size();
    const float room[2] = {size.x - padding_.left - padding_.right,
                           size.y - padding_.top - padding_.bottom};
    const bool control[2] = {childControlWidth_, childControlHeight_};
    const bool expand[2] = {childForceExpandWidth_, childForceExpandHeight_};
    // Fractions from the start of each axis: left to right, top to bottom.
    const float alignment[2] = {TextAnchorX(childAlignment_), 1 - TextAnchorY(childAlignment_)};
    const float startPadding[2] = {padding_.left, padding_.top};

    for (int a = 0; a < 2; ++a) {
        slot.assign(items.size(), 0.0f);
        sizeOn.assign(items.size(), 0.0f);
        offset.assign(items.size(), 0.0f);
        for (Item& item : items) {
            // An uncontrolled child claims exactly its current size, so shrinking cannot make its
            // slot smaller; flexible may still make the slot larger than the child.
            if (!control[a]) item.min[a] = item.preferred[a] = item.current[a];
            if (expand[a]) item.flexible[a] = Mathf::Max(item.flexible[a], 1.0f);
        }
        if (a == along) {
            float totalMin = spacing_ * static_cast<float>(items.size() - 1);
            float totalPreferred = totalMin;
            float totalFlexible = 0;
            for (const Item& item : items) {
                totalMin += item.min[a];
                totalPreferred += item.preferred[a];
                totalFlexible += item.flexible[a];
            }
            float lead = 0;  // space before the first child when nothing takes the rest
            if (room[a] < totalPreferred) {
                // Every child moves the same fraction from minimum to preferred: room 150 with
                // totals 100 and 200 gives t = 0.5. Below the total minimum t stays 0 and the
                // children run past the far padding. The test avoids dividing by zero when the
                // totals are equal.
                const float t =
                    totalPreferred > totalMin
                        ? Mathf::Clamp01((room[a] - totalMin) / (totalPreferred - totalMin))
                        : 0;
                for (std::size_t i = 0; i < items.size(); ++i)
                    slot[i] = Mathf::Lerp(items[i].min[a], items[i].preferred[a], t);
            } else {
                // What is left is split by flexible weight: 100 left over with weights 1 and 3
                // adds 25 and 75.
                const float extra = room[a] - totalPreferred;
                for (std::size_t i = 0; i < items.size(); ++i)
                    slot[i] =
                        items[i].preferred[a] +
                        (totalFlexible > 0 ? extra * items[i].flexible[a] / totalFlexible : 0);
                if (totalFlexible <= 0) lead = extra * alignment[a];
            }
            float at = startPadding[a] + lead;
            for (std::size_t i = 0; i < items.size(); ++i) {
                sizeOn[i] = control[a] ? slot[i] : items[i].current[a];
                // Only an uncontrolled child can differ from its slot: size 60 in a slot of 100 at
                // alignment 0.5 starts 20 in.
                offset[i] = at + (slot[i] - sizeOn[i]) * alignment[a];
                at += slot[i] + spacing_;
            }
        } else {
            // The minimum wins over the room: minimum 80 in a room of 60 stays 80 and, centred,
            // starts 10 before the padding's inner edge.
            for (std::size_t i = 0; i < items.size(); ++i) {
                const Item& item = items[i];
                if (control[a])
                    sizeOn[i] =
                        item.flexible[a] > 0
                            ? Mathf::Max(item.min[a], room[a])
                            : Mathf::Max(item.min[a], Mathf::Min(item.preferred[a], room[a]));
                else
                    sizeOn[i] = item.current[a];
                offset[i] = startPadding[a] + (room[a] - sizeOn[i]) * alignment[a];
            }
        }
        const auto edge = a == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top;
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i].rect->SetInsetAndSizeFromParentEdge(edge, offset[i], sizeOn[i]);
    }
}

}  // namespace Engine
