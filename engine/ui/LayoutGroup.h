// Lays out the active child rectangles of its object in a row (HorizontalLayoutGroup)
// or a column (VerticalLayoutGroup, top to bottom), in child order, inside the padding,
// `spacing` apart, placed by childAlignment. With childControlWidth/Height the group
// sets the children's sizes on that axis from their LayoutElement (a child without
// one has minimum and preferred size 0): along the row each child gets its preferred
// size — shrunk toward its minimum when the row is too short, grown by its flexible
// share of what is left when longer — and across the row its preferred size within
// the room, or the full room when flexible or childForceExpand. childForceExpand
// along the row makes every child flexible. Without control a child keeps its size
// and is placed in its slot. Children with a LayoutElement that ignores layout are
// left alone. Runs each frame before the pointers are handled and before drawing.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/LayoutInputs.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

class HorizontalOrVerticalLayoutGroup : public Component {
public:
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    const Padding& padding() const { return padding_; }
    void SetPadding(const Padding& padding) {
        padding_ = padding;
        LayoutInputs::Changed();
    }
    float spacing() const { return spacing_; }
    void SetSpacing(float spacing) { LayoutInputs::SetPlain(spacing_, spacing); }
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor alignment) {
        LayoutInputs::SetPlain(childAlignment_, alignment);
    }
    bool childControlWidth() const { return childControlWidth_; }
    void SetChildControlWidth(bool v) { LayoutInputs::SetPlain(childControlWidth_, v); }
    bool childControlHeight() const { return childControlHeight_; }
    void SetChildControlHeight(bool v) { LayoutInputs::SetPlain(childControlHeight_, v); }
    bool childForceExpandWidth() const { return childForceExpandWidth_; }
    void SetChildForceExpandWidth(bool v) { LayoutInputs::SetPlain(childForceExpandWidth_, v); }
    bool childForceExpandHeight() const { return childForceExpandHeight_; }
    void SetChildForceExpandHeight(bool v) { LayoutInputs::SetPlain(childForceExpandHeight_, v); }

    // Places the children now.
    void SetLayout();

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    friend void RegisterUiTypes();
    bool vertical_;
    Padding padding_;
    float spacing_ = 0;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    bool childControlWidth_ = true;
    bool childControlHeight_ = true;
    bool childForceExpandWidth_ = true;
    bool childForceExpandHeight_ = true;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace Engine
