/*
 * Describes the UI components to the registry so that they can be built from JSON data: names for
 * enum values, then for each component its settings and how they are stored. Settings bound as
 * properties name a getter and a setter, while those bound as fields name the member itself and
 * bypass the setter's side effects. Controls rely on the second kind and catch up in Awake or
 * OnEnable. Small generic helpers add the settings that related components inherit from a common
 * base.
 */
#include "engine/ui/UiTypes.h"

#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/EnumNames.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Engine {

// The control classes declare this function a friend, which is what lets it bind private members
// such as Slider::value_. Renaming it or moving it to another namespace means changing those
// declarations too.
void RegisterUiTypes() {
    using R = ComponentRegistry;

    // The strings in these tables are the spellings used in data, kept apart from the C++
    // identifiers. Renaming an enumerator is harmless while its string stays; changing the string
    // breaks data already written with it.
    EnumNames<Canvas::RenderMode>::Set(
        {{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
         {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
         {"WorldSpace", Canvas::RenderMode::WorldSpace}});
    EnumNames<CanvasScaler::ScaleMode>::Set(
        {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
         {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
    EnumNames<CanvasScaler::ScreenMatchMode>::Set(
        {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
         {"Expand", CanvasScaler::ScreenMatchMode::Expand},
         {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});
    EnumNames<Image::Type>::Set({{"Simple", Image::Type::Simple},
                                 {"Sliced", Image::Type::Sliced},
                                 {"Tiled", Image::Type::Tiled},
                                 {"Filled", Image::Type::Filled}});
    EnumNames<Image::FillMethod>::Set({{"Horizontal", Image::FillMethod::Horizontal},
                                       {"Vertical", Image::FillMethod::Vertical},
                                       {"Radial90", Image::FillMethod::Radial90},
                                       {"Radial180", Image::FillMethod::Radial180},
                                       {"Radial360", Image::FillMethod::Radial360}});
    // This table goes by name, but TextAnchorX and TextAnchorY compute from the enumerator's
    // number: MiddleRight is 5, so x is 5 % 3 * 0.5 = 1 and y is 1 - 5 / 3 * 0.5 = 0.5. Reordering
    // the enum would leave this table correct and break those two.
    EnumNames<TextAnchor>::Set({{"UpperLeft", TextAnchor::UpperLeft},
                                {"UpperCenter", TextAnchor::UpperCenter},
                                {"UpperRight", TextAnchor::UpperRight},
                                {"MiddleLeft", TextAnchor::MiddleLeft},
                                {"MiddleCenter", TextAnchor::MiddleCenter},
                                {"MiddleRight", TextAnchor::MiddleRight},
                                {"LowerLeft", TextAnchor::LowerLeft},
                                {"LowerCenter", TextAnchor::LowerCenter},
                                {"LowerRight", TextAnchor::LowerRight}});
    EnumNames<Selectable::Transition>::Set(
        {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}});
    // The Slider reads an axis and a sense out of these: the first two are horizontal, and
    // RightToLeft and TopToBottom count as reversed.
    EnumNames<Slider::Direction>::Set({{"LeftToRight", Slider::Direction::LeftToRight},
                                       {"RightToLeft", Slider::Direction::RightToLeft},
                                       {"BottomToTop", Slider::Direction::BottomToTop},
                                       {"TopToBottom", Slider::Direction::TopToBottom}});

    R::Register<RectTransform>("RectTransform")
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("anchoredPosition", &RectTransform::anchoredPosition,
                  &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);

    // worldCamera is bound to the member itself, so no setter is named for it, unlike the render
    // mode, sorting order and plane distance.
    R::Register<Canvas>("Canvas")
        .Property("renderMode", &Canvas::renderMode, &Canvas::SetRenderMode)
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder)
        .Field("worldCamera", &Canvas::worldCamera_)
        .Property("planeDistance", &Canvas::planeDistance, &Canvas::SetPlaneDistance)
        .Custom("scaleFactor", [](Canvas& c, const Json& value, ReadContext& ctx) {
            // Starts at 1 so that the setter gets a defined number even if the read leaves the
            // variable untouched.
            float factor = 1;
            ReadValue(value, factor, ctx);
            // Handing the number to the setter, instead of binding a member, keeps the canvas in
            // charge of how it is stored.
            c.SetScaleFactor(factor);
        });

    // This scaleFactor is a setting of the scaler and separate from the canvas entry of the same
    // name, which has its own reader above.
    R::Register<CanvasScaler>("CanvasScaler")
        .Property("uiScaleMode", &CanvasScaler::uiScaleMode, &CanvasScaler::SetUiScaleMode)
        .Property("scaleFactor", &CanvasScaler::scaleFactor, &CanvasScaler::SetScaleFactor)
        .Property("referenceResolution", &CanvasScaler::referenceResolution,
                  &CanvasScaler::SetReferenceResolution)
        .Property("screenMatchMode", &CanvasScaler::screenMatchMode,
                  &CanvasScaler::SetScreenMatchMode)
        .Property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight,
                  &CanvasScaler::SetMatchWidthOrHeight);

    R::Register<CanvasGroup>("CanvasGroup")
        .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .Property("interactable", &CanvasGroup::interactable, &CanvasGroup::SetInteractable)
        .Property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
        .Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups,
                  &CanvasGroup::SetIgnoreParentGroups);

    R::Register<GraphicRaycaster>("GraphicRaycaster")
        .Property("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics,
                  &GraphicRaycaster::SetIgnoreReversedGraphics);

    // Shared by the components derived from Graphic. It takes the registration by reference and
    // returns it, so the caller can go on chaining settings of its own; the explicit auto& return
    // type keeps that from becoming a copy.
    auto graphic = [](auto& type) -> auto& {
        return type.Property("color", &Graphic::color, &Graphic::SetColor)
            .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget);
    };
    // Held in a named variable because the helper takes a non-const reference, which cannot bind
    // to a temporary.
    auto image = R::Register<Image>("Image");
    graphic(image)
        .Property("sprite", &Image::sprite, &Image::SetSprite)
        .Property("type", &Image::type, &Image::SetType)
        .Property("fillMethod", &Image::fillMethod, &Image::SetFillMethod)
        .Property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin)
        .Property("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect);
    auto text = R::Register<Text>("Text");
    // fontSize and lineSpacing are bound to setters that throw on values that are not positive, so
    // the rule sits in Text and not here. text and font are both strings, and swapping their
    // accessors would still compile.
    graphic(text)
        .Property("text", &Text::text, &Text::SetText)
        .Property("font", &Text::font, &Text::SetFont)
        .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
        .Property("alignment", &Text::alignment, &Text::SetAlignment)
        .Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing);

    // The type of the controls' colors setting. The four colours share one C++ type, so a name
    // tied to the wrong member would compile and show up only as a wrong tint.
    R::RegisterRecord<Selectable::ColorBlock>("ColorBlock")
        .Field("normalColor", &Selectable::ColorBlock::normalColor)
        .Field("highlightedColor", &Selectable::ColorBlock::highlightedColor)
        .Field("pressedColor", &Selectable::ColorBlock::pressedColor)
        .Field("disabledColor", &Selectable::ColorBlock::disabledColor)
        .Field("colorMultiplier", &Selectable::ColorBlock::colorMultiplier);
    // Controls keep their references as written; they take effect when the control wakes.
    auto selectable = [](auto& type) -> auto& {
        // interactable can use its setter because UpdateState does nothing while there is no
        // target graphic or the control is inactive. The other three are bound as fields, which
        // avoids resetting or tinting graphics in the middle of loading; OnEnable then applies the
        // tint.
        return type
            .Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
            .Field("targetGraphic", &Selectable::targetGraphic_)
            .Field("transition", &Selectable::transition_)
            .Field("colors", &Selectable::colors_);
    };
    auto button = R::Register<Button>("Button");
    // The returned reference is dropped because no settings of the button's own follow; the helper
    // has already added the shared ones through its reference.
    selectable(button);
    auto toggle = R::Register<Toggle>("Toggle");
    // Bound as fields, so loading a toggle does not notify onValueChanged. Awake later enables or
    // disables the graphic to match isOn.
    selectable(toggle).Field("isOn", &Toggle::isOn_).Field("graphic", &Toggle::graphic_);
    // The value is clamped when the slider wakes, so the order of the settings does not
    // matter (a value written before its range is kept). Its rectangles may be written as
    // plain objects: a graphic's rectangle is only added when it wakes, after references
    // are resolved, so one is added here if the object has none yet.
    auto rectOf = [](Ref<RectTransform> Slider::*member) {
        // The member pointer is captured by value, since this reader is used after rectOf has
        // returned. One helper thus serves both rectangles, differing only in the field it fills.
        return [member](Slider& slider, const Json& value, ReadContext& ctx) {
            // An object with a "component" key names a component, so it is read straight into the
            // rectangle reference. Other forms fall through and are read as a reference to a game
            // object.
            if (value.is_object() && value.contains("component")) {
                ReadValue(value, slider.*member, ctx);
                return;
            }
            Ref<GameObject> target;
            ReadValue(value, target, ctx);
            // A reference that resolves to nothing clears the field. The slider copes with that:
            // UpdateVisuals skips a missing rectangle, and UpdateDrag tries the other one's parent
            // and then the slider's own rectangle.
            slider.*member = target ? &RectTransform::Of(*target) : nullptr;
        };
    };
    auto slider = R::Register<Slider>("Slider");
    // Take a value of 50 written before a maximum of 100. Through the setters it would be clamped
    // to 1 by the default range of 0 to 1; as fields both are stored as given, and OnEnable clamps
    // 50 against 0 to 100 and keeps it. That pass is silent, so loading does not notify.
    selectable(slider)
        .Custom("fillRect", rectOf(&Slider::fillRect_))
        .Custom("handleRect", rectOf(&Slider::handleRect_))
        .Field("direction", &Slider::direction_)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_);

    // Widths and heights are separate settings. Keep the name, the getter and the setter of an
    // entry on the same axis when adding or copying one.
    R::Register<LayoutElement>("LayoutElement")
        .Property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout)
        .Property("minWidth", &LayoutElement::minWidth, &LayoutElement::SetMinWidth)
        .Property("minHeight", &LayoutElement::minHeight, &LayoutElement::SetMinHeight)
        .Property("preferredWidth", &LayoutElement::preferredWidth,
                  &LayoutElement::SetPreferredWidth)
        .Property("preferredHeight", &LayoutElement::preferredHeight,
                  &LayoutElement::SetPreferredHeight)
        .Property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth)
        .Property("flexibleHeight", &LayoutElement::flexibleHeight,
                  &LayoutElement::SetFlexibleHeight);

    using Group = HorizontalOrVerticalLayoutGroup;
    // The name registered here differs from the C++ name Padding, so a search for one will not
    // find the other. It describes the value of the padding setting below.
    R::RegisterRecord<Group::Padding>("LayoutPadding")
        .Field("left", &Group::Padding::left)
        .Field("right", &Group::Padding::right)
        .Field("top", &Group::Padding::top)
        .Field("bottom", &Group::Padding::bottom);
    // The bound accessors belong to the common base of the two groups, so a setting added to that
    // base needs one entry here to reach both.
    auto layoutGroup = [](auto& type) -> auto& {
        return type.Property("padding", &Group::padding, &Group::SetPadding)
            .Property("spacing", &Group::spacing, &Group::SetSpacing)
            .Property("childAlignment", &Group::childAlignment, &Group::SetChildAlignment)
            .Property("childControlWidth", &Group::childControlWidth, &Group::SetChildControlWidth)
            .Property("childControlHeight", &Group::childControlHeight,
                      &Group::SetChildControlHeight)
            .Property("childForceExpandWidth", &Group::childForceExpandWidth,
                      &Group::SetChildForceExpandWidth)
            .Property("childForceExpandHeight", &Group::childForceExpandHeight,
                      &Group::SetChildForceExpandHeight);
    };
    // Horizontal and vertical groups register the same settings and differ here in class and name
    // alone. As with the button, the helper's result is not needed afterwards.
    auto horizontal = R::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    layoutGroup(horizontal);
    auto vertical = R::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    layoutGroup(vertical);
}

}  // namespace Engine
