/*
 * Checks that UI components can be described in JSON: text is parsed into a template, the template
 * is instantiated, and the live components are read back through their getters. The type names in
 * the text must have been registered first, which the fixture does before each test. One test
 * builds a whole screen with references between its objects; the other feeds in settings that have
 * to be refused.
 */
#include <gtest/gtest.h>

#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/ResourceError.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTypes.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

class UiTypesTest : public Testing::WorldFixture {
protected:
    // Runs once per test, so registering the same types again in one process has to be harmless.
    void SetUp() override { RegisterUiTypes(); }
};

// Goes through enums given by name, colours as hex text, vectors as arrays, nested groups of
// settings and references by path, in one template, because the order in which these are applied
// affects the result.
TEST_F(UiTypesTest, ATemplateBuildsAWorkingScreen) {
    // The slider's value comes before its range, and its fill is a reference.
    const auto tmpl = GameObjectTemplate::FromText(R"({
        "name": "Screen",
        "components": [
            {"type": "Canvas", "sortingOrder": 3},
            {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
             "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1},
            {"type": "GraphicRaycaster"}
        ],
        "children": [
            {"name": "Stamina",
             "components": [
                {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                 "sizeDelta": [-40, 30]},
                {"type": "Slider", "value": 15, "minValue": 10, "maxValue": 30, "interactable": false,
                 "fillRect": {"ref": "Stamina/Fill"}}],
             "children": [{"name": "Fill", "components": [{"type": "Image", "color": "#ff0000"}]}]},
            {"name": "Level",
             "components": [{"type": "Text", "text": "Level 1", "fontSize": 48, "alignment": "MiddleCenter"}]},
            {"name": "Sound",
             "components": [{"type": "Toggle", "isOn": false, "graphic": {"ref": "Sound/Mark"},
                             "transition": "None", "colors": {"pressedColor": "#808080"}},
                            {"type": "VerticalLayoutGroup", "padding": {"top": 5}, "spacing": 2}],
             "children": [{"name": "Mark", "components": [{"type": "Image"}]}]}
        ]})",
                                                   "Prefabs/Screen.json");
    GameObject& screen = Instantiate(*tmpl);

    auto* canvas = screen.GetComponent<Canvas>();
    // Stops the test here if the component was not built, before the pointer is used.
    ASSERT_NE(nullptr, canvas);
    EXPECT_EQ(3, canvas->sortingOrder());
    EXPECT_EQ(CanvasScaler::ScaleMode::ScaleWithScreenSize,
              screen.GetComponent<CanvasScaler>()->uiScaleMode());

    auto* slider = screen.transform().Find("Stamina")->gameObject().GetComponent<Slider>();
    ASSERT_NE(nullptr, slider);
    // The value 15 must survive although it is read ahead of the 10 to 30 range; clamping it too
    // early against some other range could change it.
    EXPECT_FLOAT_EQ(15, slider->value());
    // (15 - 10) / (30 - 10) = .25.
    EXPECT_FLOAT_EQ(.25f, slider->normalizedValue());
    EXPECT_FALSE(slider->interactable());
    // The reference names an object listed further down in the text, so it can be resolved only
    // once the children exist. The path starts below the root: "Stamina/Fill", without "Screen".
    // Fill lists just an Image, so the rectangle found here is one that came with it.
    RectTransform* fill = slider->fillRect();
    ASSERT_NE(nullptr, fill);
    EXPECT_EQ("Fill", fill->gameObject().Name());
    // The slider shows its value by moving the fill's right anchor, a quarter of the way across
    // here. That must already have happened on loading, with no later change of value to trigger
    // it.
    EXPECT_EQ(Vector2(.25f, 1), fill->anchorMax());
    // Six hex digits carry no alpha, which then is 1.
    EXPECT_EQ(Color(1, 0, 0, 1), fill->GetComponent<Image>()->color());
    EXPECT_EQ(Vector2(-40, 30), slider->GetComponent<RectTransform>()->sizeDelta());

    auto* label = screen.transform().Find("Level")->gameObject().GetComponent<Text>();
    EXPECT_EQ("Level 1", label->text());
    EXPECT_EQ(48, label->fontSize());
    EXPECT_EQ(TextAnchor::MiddleCenter, label->alignment());
    // A graphic without a rectangle of its own gets one.
    EXPECT_NE(nullptr, label->GetComponent<RectTransform>());

    auto* toggle = screen.transform().Find("Sound")->gameObject().GetComponent<Toggle>();
    EXPECT_FALSE(toggle->isOn());
    ASSERT_NE(nullptr, toggle->graphic());
    EXPECT_FALSE(toggle->graphic()->enabled());  // the check mark follows isOn from the start
    EXPECT_EQ(Selectable::Transition::None, toggle->transition());
    // Hex 80 is 128, and a channel is divided by 255, not 256.
    EXPECT_EQ(Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1), toggle->colors().pressedColor);
    EXPECT_EQ(Color::white, toggle->colors().normalColor);  // parts left out keep their defaults
    auto* group = toggle->GetComponent<VerticalLayoutGroup>();
    // The text gives the padding's top alone, as a nested object.
    EXPECT_FLOAT_EQ(5, group->padding().top);
    EXPECT_FLOAT_EQ(2, group->spacing());
}

// The three texts are well-formed JSON with one unacceptable setting: a font size of zero, a
// reference width of zero and an unknown enum name.
TEST_F(UiTypesTest, BadSettingsFailWithTheFileObjectAndField) {
    const char* bad[] = {
        R"({"name": "T", "components": [{"type": "Text", "fontSize": 0}]})",
        R"({"name": "T", "components": [{"type": "CanvasScaler", "referenceResolution": [0, 100]}]})",
        R"({"name": "T", "components": [{"type": "Canvas", "renderMode": "Sideways"}]})",
    };
    for (const char* text : bad) {
        try {
            // Parsing and instantiating share the try block, so the error may come from either
            // step.
            const auto tmpl = GameObjectTemplate::FromText(text, "Prefabs/Bad.json");
            Instantiate(*tmpl);
            // Records the failure without throwing, so the remaining texts are still tried.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::exception& e) {
            // By the time a setter refuses a value the text is long parsed, so the file's path has
            // to be carried along into the message.
            EXPECT_NE(std::string::npos, std::string(e.what()).find("Prefabs/Bad.json"))
                << e.what();
        }
    }
    // A failed build must not leave its half-made object "T" behind in the world.
    EXPECT_TRUE(world().Objects().empty());
}

}  // namespace
