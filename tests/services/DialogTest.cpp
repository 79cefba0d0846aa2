/*
 * Checks three pieces of player-facing interface: the privacy consent dialog, the button that
 * offers a rewarded ad, and the level-complete image. The dialog comes from its shipped template,
 * and its routine waits for a press on the accept button. The reward button is assembled by hand,
 * set up by ManualStart and then told in each ManualUpdate whether an ad is ready. Clicks and
 * presses are sent straight to the handlers, so no input system takes part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Application.h"
#include "engine/math/Quaternion.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "services/GdprDialog.h"
#include "services/LevelComplete.h"
#include "services/RewardButton.h"
#include "services/ServicesUiTypes.h"
#include "support/WorldFixture.h"

using Vortil::GdprDialog;
using Vortil::HyperCasual::LevelComplete;
using Vortil::HyperCasual::RewardButton;

namespace {

// Builds the dialog from its template and records each address it tries to open, so no browser is
// started.
class GdprDialogTest : public Testing::WorldFixture {
protected:
    GdprDialogTest() {
        Engine::RegisterEngineTypes();
        Vortil::RegisterServicesUiTypes();
        Engine::Application::SetOpenURLHook([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
        auto tmpl = Engine::Resources::Load<Engine::GameObjectTemplate>("Prefabs/GdprDialog");
        EXPECT_NE(nullptr, tmpl);
        if (tmpl) dialog = Engine::InstantiateWith<GdprDialog>(*tmpl);
    }
    // The hook captures this fixture, so it has to be removed before the fixture is gone.
    ~GdprDialogTest() override { Engine::Application::SetOpenURLHook({}); }

    std::vector<std::string> opened;
    GdprDialog* dialog = nullptr;
};

TEST_F(GdprDialogTest, TheDialogWaitsBehindItsBlackScreenUntilThePlayerAccepts) {
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(dialog->blackScreen);
    EXPECT_FALSE(dialog->blackScreen->gameObject().activeSelf());
    dialog->ShowBlackScreen();
    EXPECT_TRUE(dialog->blackScreen->gameObject().activeSelf());

    auto shown = dialog->StartCoroutine(dialog->CoShow());
    // Nothing is pressed for 30 frames, so the routine must not end by itself.
    Frames(30);
    EXPECT_TRUE(shown.IsRunning());
    ASSERT_TRUE(dialog->acceptButton);
    dialog->acceptButton->onClick().OnNext();
    EXPECT_TRUE(log().Contains("OnClickGdprAccept"));
    // The press only marks the dialog as accepted; the routine sees that when the next frame
    // resumes it.
    Frames(1);
    EXPECT_EQ(Engine::RoutineStatus::Completed, shown.Status());
    EXPECT_TRUE(opened.empty());
}

TEST_F(GdprDialogTest, ThePrivacyButtonOpensOnlyAWebAddress) {
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(dialog->privacyPolicyButton);
    dialog->privacyPolicyButton->onClick().OnNext();
    EXPECT_TRUE(log().Contains("OnClickGdprPrivacyPolicy"));
    // One address is recorded here, and the count must still be 1 after the refused attempts
    // below.
    ASSERT_EQ(1u, opened.size());
    EXPECT_TRUE(opened[0].starts_with("https://"));

    // Anything but http or https is refused before the browser; none at all is an error.
    dialog->privacyPolicyUrl = "file:///etc/passwd";
    // The address is read at the time of the click, so changing the field between calls is enough
    // to try another one.
    dialog->OnClickGdprPrivacyPolicy();
    dialog->privacyPolicyUrl = "";
    dialog->OnClickGdprPrivacyPolicy();
    EXPECT_EQ(1u, opened.size());
    EXPECT_TRUE(log().Contains(Engine::LogType::Error, "no privacy-policy address"));
    // Looking at the policy, or failing to, must not count as consent.
    EXPECT_FALSE(dialog->Accepted());
}

// Assembles a reward button with an icon, a spinner and a label as children. The parts are wired
// and coloured before any test calls ManualStart.
class RewardButtonTest : public Testing::WorldFixture {
protected:
    RewardButtonTest() {
        auto& go = Create("Reward");
        base = &go.AddComponent<Engine::Image>();
        button = &go.AddComponent<RewardButton>();
        movie = &Create("Movie", &go.transform()).AddComponent<Engine::Image>();
        spinner = &Create("Loading", &go.transform()).AddComponent<Engine::Image>();
        label = &Create("Label", &go.transform()).AddComponent<Engine::Text>();
        // Green and red differ from each other and from the gray tint, so a colour restored to the
        // wrong image would show.
        base->SetColor(Engine::Color::green);
        movie->SetColor(Engine::Color::red);
        button->baseImage = base;
        button->movieIcon = movie;
        button->loadingIcon = spinner;
        button->text = label;
        button->inactiveColorTint = Engine::Color::gray;
        label->SetText("Watch");
    }
    // Calls the handler directly, so the button itself has to decide whether a press counts.
    void Press() {
        Engine::PointerEventData data;
        button->OnPointerDown(data);
    }

    RewardButton* button = nullptr;
    Engine::Image *base = nullptr, *movie = nullptr, *spinner = nullptr;
    Engine::Text* label = nullptr;
};

TEST_F(RewardButtonTest, WhileNoAdIsReadyTheButtonIsGreyedAndItsSpinnerTurnsOncePerSecond) {
    int downs = 0;
    button->ManualStart([&] { ++downs; }, false, "");
    EXPECT_EQ("Watch", label->text());

    button->ManualUpdate(false, 0.25f);
    EXPECT_TRUE(button->Loading());
    // The tint replaces the colour and does not multiply it: green times gray would be a dark
    // green, not gray.
    EXPECT_EQ(Engine::Color::gray, base->color());
    EXPECT_EQ(Engine::Color::gray, movie->color());
    EXPECT_TRUE(spinner->gameObject().activeSelf());
    // A quarter of a second at one turn per second is 90 degrees. The angle between rotations is
    // compared because a quaternion and its negative describe the same rotation.
    EXPECT_LT(Engine::Quaternion::Angle(Engine::Quaternion::Euler(0, 0, 90),
                                        spinner->transform().localRotation()),
              0.01f);
    button->ManualUpdate(false, 0.5f);
    // The time adds up over updates: 0.25 s + 0.5 s = 0.75 s, which is 270 degrees.
    EXPECT_LT(Engine::Quaternion::Angle(Engine::Quaternion::Euler(0, 0, 270),
                                        spinner->transform().localRotation()),
              0.01f);
    Press();
    EXPECT_EQ(0, downs);  // ignored while loading

    button->ManualUpdate(true, 0.25f);
    // Each image gets back the colour it had before the tint.
    EXPECT_EQ(Engine::Color::green, base->color());
    EXPECT_EQ(Engine::Color::red, movie->color());
    EXPECT_FALSE(spinner->gameObject().activeSelf());
    Press();
    EXPECT_EQ(1, downs);
}

TEST_F(RewardButtonTest, AFreeOfferHidesTheMovieIconAndTakesTheOverrideText) {
    // The empty callback is allowed; the press below must then be harmless.
    button->ManualStart({}, true, "Free!");
    EXPECT_FALSE(movie->gameObject().activeSelf());
    EXPECT_EQ("Free!", label->text());
    button->ManualUpdate(true, 0.1f);
    EXPECT_NO_THROW(Press());  // no callback given
}

TEST_F(RewardButtonTest, APressOnAHiddenButtonDoesNothingAndAMissingSoundServiceIsReported) {
    int downs = 0;
    button->soundName = "tap";
    button->ManualStart([&] { ++downs; }, false, "");
    button->ManualUpdate(true, 0.1f);
    // The missing sound service costs a warning and no more: the callback still runs.
    Press();
    EXPECT_EQ(1, downs);
    EXPECT_TRUE(log().Contains(Engine::LogType::Warning, "no sound service for tap"));

    // The ad is still ready, so being inactive is the sole reason for the next press to be
    // ignored.
    button->gameObject().SetActive(false);
    Press();
    EXPECT_EQ(1, downs);
}

using LevelCompleteTest = Testing::WorldFixture;

TEST_F(LevelCompleteTest, HidesItsImageWhenItStartsAndShowsItOnRequest) {
    auto& go = Create("LevelComplete");
    auto& image = go.AddComponent<Engine::Image>();
    auto& complete = go.AddComponent<LevelComplete>();
    // Must be assigned before the first frame, because Start hides the image through this field.
    complete.image = &image;
    Frames(1);
    // It is the image component that is switched off, not its object, which also carries the
    // LevelComplete component.
    EXPECT_FALSE(image.enabled());
    complete.Show();
    EXPECT_TRUE(image.enabled());
    complete.Hide();
    EXPECT_FALSE(image.enabled());
}

}  // namespace
