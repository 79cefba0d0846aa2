// Sizes a layout group gives the rectangle on this object, in canvas units: minimum,
// preferred and flexible (a share of the space left over) per axis; a negative value
// leaves that size unset. With ignoreLayout the groups leave the object where it is.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/LayoutInputs.h"

namespace Engine {

class LayoutElement : public Component {
public:
    bool ignoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool ignore) { LayoutInputs::SetPlain(ignoreLayout_, ignore); }
    float minWidth() const { return minWidth_; }
    void SetMinWidth(float v) { LayoutInputs::SetPlain(minWidth_, v); }
    float minHeight() const { return minHeight_; }
    void SetMinHeight(float v) { LayoutInputs::SetPlain(minHeight_, v); }
    float preferredWidth() const { return preferredWidth_; }
    void SetPreferredWidth(float v) { LayoutInputs::SetPlain(preferredWidth_, v); }
    float preferredHeight() const { return preferredHeight_; }
    void SetPreferredHeight(float v) { LayoutInputs::SetPlain(preferredHeight_, v); }
    float flexibleWidth() const { return flexibleWidth_; }
    void SetFlexibleWidth(float v) { LayoutInputs::SetPlain(flexibleWidth_, v); }
    float flexibleHeight() const { return flexibleHeight_; }
    void SetFlexibleHeight(float v) { LayoutInputs::SetPlain(flexibleHeight_, v); }

private:
    friend void RegisterUiTypes();
    bool ignoreLayout_ = false;
    float minWidth_ = -1;
    float minHeight_ = -1;
    float preferredWidth_ = -1;
    float preferredHeight_ = -1;
    float flexibleWidth_ = -1;
    float flexibleHeight_ = -1;
};

}  // namespace Engine
