/*
 * Checks vibration from the Vibrator and the static Vibration calls down to the platform bridge,
 * and then the button that switches it. Timed vibrations, patterns and cancelling go through the
 * installed bridge, while the default vibration goes through the DefaultVibration hooks and needs
 * no bridge. The looked-up vibrator and the Vibrator instance are shared state, so the fixture
 * resets both around each test. The bridge and the platform have to be set before the first use,
 * because the result of the look-up is kept, even when it failed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/DefaultVibration.h"
#include "engine/core/BrowserPlatformBridge.h"
#include "engine/core/PlatformBridgeDouble.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/Vibration.h"
#include "services/VibrationButton.h"
#include "services/Vibrator.h"
#include "support/WorldFixture.h"

using Vortil::HyperCasual::Vibrator;
using Strings = std::vector<std::string>;

namespace {

// Each test starts with no vibrator looked up yet and the default vibration counted.
class VibrationTest : public Testing::WorldFixture {
protected:
    VibrationTest() {
        Vibration::ResetForTests();
        Vibrator::ResetInstance();
        // The first hook counts a vibration and reports success. The second reads the flag when it
        // is asked, so a test can change defaultSupported at any time.
        Engine::DefaultVibration::SetHooks(
            [this] {
                ++defaultVibrations;
                return true;
            },
            [this] { return defaultSupported; });
    }
    ~VibrationTest() override {
        Vibration::ResetForTests();
        Vibrator::ResetInstance();
    }

    int defaultVibrations = 0;
    bool defaultSupported = true;
};

class PhoneVibrationTest : public VibrationTest {
protected:
    // The base constructor has already cleared the old look-up when the phone is installed, so the
    // first use in the test finds this phone.
    PhoneVibrationTest() : scope(phone) {
        Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    }

    // Must be declared before the scope: members are built in this order and destroyed in reverse,
    // so the double exists for as long as it is installed.
    Engine::PlatformBridgeDouble phone;
    Engine::PlatformBridge::Scope scope;
};

TEST_F(PhoneVibrationTest, VibrationsReachTheSystemVibratorWithTheirDurations) {
    Vibrator& vibrator = Vibrator::Instance();
    EXPECT_TRUE(vibrator.Enabled());
    EXPECT_EQ(&vibrator, &Vibrator::Instance());
    // Drops the calls made by the look-up and by Enabled, leaving just the vibrations to compare.
    phone.ClearCalls();

    vibrator.VibrateWeak();
    vibrator.VibrateStrong();
    vibrator.SetAndroidStrongDuration(80);
    vibrator.VibrateStrong();
    // On Android a pattern starts with a pause and then alternates buzz and pause, so this waits 0
    // ms, buzzes 10 ms and rests 20 ms. A repeat index of -1 plays it once.
    const std::int64_t pattern[] = {0, 10, 20};
    Vibration::Vibrate(pattern, -1);
    Vibration::Cancel();
    // The strong vibration goes from 50 to 80 after the setter, which shows that the duration is
    // read at each call.
    EXPECT_EQ((Strings{"vibrate(20)", "vibrate(50)", "vibrate(80)", "vibrate([0, 10, 20], -1)",
                       "cancel()"}),
              phone.VibratorCalls());
    EXPECT_EQ(0, defaultVibrations);
    EXPECT_EQ(0u, log().Count(Engine::LogType::Error));
}

TEST_F(PhoneVibrationTest, TheVibratorIsLookedUpOnceThroughTheActivityAndTheContextAsksTheDevice) {
    (void)Vibrator::Instance();
    Vibrator::Instance().VibrateWeak();
    // Instance is called twice, yet each look-up step appears once and the single vibration is the
    // last entry. The exact order is compared, so a change in how the vibrator is found shows up
    // here.
    EXPECT_EQ((Strings{"getStatic com.inkblade.engine.Player.currentActivity",
                       "android.app.Activity.getSystemService(\"vibrator\")",
                       "android.app.Activity.getApplicationContext()",
                       "getStatic android.content.Context.VIBRATOR_SERVICE",
                       "android.app.Application.getSystemService(\"vibrator\")",
                       "android.os.Vibrator.hasVibrator()", "android.os.Vibrator.vibrate(20)"}),
              phone.Calls());
}

TEST_F(PhoneVibrationTest, WithoutAVibratorTheDeviceSaysSoYetRequestsStillGoOut) {
    phone.SetHasVibrator(false);
    Vibrator& vibrator = Vibrator::Instance();
    EXPECT_FALSE(vibrator.Enabled());
    phone.ClearCalls();
    vibrator.VibrateWeak();
    // Enabled only informs the caller; it does not stop the request from going out.
    EXPECT_EQ((Strings{"vibrate(20)"}), phone.VibratorCalls());
}

TEST_F(PhoneVibrationTest, AFailedLookUpIsLoggedOnceAndEveryLaterCallIsSkipped) {
    phone.SetNoActivity(true);
    EXPECT_FALSE(Vibrator::Instance().Enabled());
    Vibrator::Instance().VibrateWeak();
    // The look-up has failed by now. These calls must neither repeat it nor log again, which the
    // count of one error below confirms.
    Vibration::Cancel();
    EXPECT_FALSE(Vibration::HasVibrator());
    EXPECT_TRUE(phone.VibratorCalls().empty());
    EXPECT_EQ(1u, log().Count(Engine::LogType::Error));
    EXPECT_TRUE(log().Contains(Engine::LogType::Error, "PlatformBridgeError no current activity"));
}

TEST_F(PhoneVibrationTest, AFailingVibrationIsLoggedAndHandedToOnErrorAndTheGameGoesOn) {
    Vibrator& vibrator = Vibrator::Instance();
    std::vector<std::string> errors;
    vibrator.SetOnError([&](const std::exception& e) { errors.push_back(e.what()); });
    phone.SetVibratorFails(true);

    EXPECT_NO_THROW(vibrator.VibrateWeak());
    EXPECT_NO_THROW(vibrator.VibrateStrong());
    EXPECT_EQ((Strings{"vibrator refused the call", "vibrator refused the call"}), errors);
    // Each failure is both logged and passed to the handler, so two calls give two of each. Unlike
    // a failed look-up, a failed vibration does not block the next one.
    EXPECT_EQ(2u, log().Count(Engine::LogType::Exception));
}

TEST_F(VibrationTest, OffAPhoneTheVibratorCallsDoNothingButTheDefaultVibrationStillRuns) {
    struct Case {
        const char* what;
        bool phoneDoubleInstalled;
    };
    // Neither the desktop bridge nor a phone double on a desktop platform is asked.
    for (const Case c :
         {Case{"desktop bridge", false}, Case{"phone double on the desktop", true}}) {
        SCOPED_TRACE(c.what);
        // Both rounds run inside one test, so what the fixture's constructor does for a new test
        // has to be done again by hand.
        Vibration::ResetForTests();
        Vibrator::ResetInstance();
        log().Clear();
        defaultVibrations = 0;
        Engine::PlatformBridgeDouble phone;
        // Optional, so that the double is installed in the second round only. Being declared after
        // the phone, the scope also ends before it.
        std::optional<Engine::PlatformBridge::Scope> scope;
        if (c.phoneDoubleInstalled) scope.emplace(phone);
        Engine::Application::SetPlatform(Engine::RuntimePlatform::LinuxPlayer);

        EXPECT_FALSE(Vibrator::Instance().Enabled());
        EXPECT_FALSE(Vibration::HasVibrator());
        // The typed argument picks the timed overload, which needs a vibrator. The call without
        // arguments further down is the default vibration and takes the other path.
        Vibration::Vibrate(std::int64_t{30});
        Vibration::Cancel();
        Vibrator::Instance().VibrateWeak();
        EXPECT_TRUE(phone.VibratorCalls().empty());
        EXPECT_EQ(0, defaultVibrations);

        Vibrator::Instance().VibrateDefault();
        Vibration::Vibrate();
        // One from the Vibrator and one from Vibration, both through the counting hook.
        EXPECT_EQ(2, defaultVibrations);
        EXPECT_TRUE(phone.Calls().empty());  // nothing is even looked up
        EXPECT_EQ(0u, log().Count(Engine::LogType::Error));
    }
}

TEST_F(VibrationTest, APhonePlatformWithoutAPhoneBridgeReportsItOnceAndVibratesNothing) {
    // The platform claims to be a phone while no phone bridge is installed, so the look-up is
    // tried and fails. That is logged as one error, and the later calls are skipped without
    // logging an exception.
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    EXPECT_FALSE(Vibrator::Instance().Enabled());
    Vibrator::Instance().VibrateWeak();
    Vibration::Cancel();
    EXPECT_EQ(1u, log().Count(Engine::LogType::Error));
    EXPECT_TRUE(log().Contains(Engine::LogType::Error, "PlatformBridgeError not on a phone"));
    EXPECT_EQ(0u, log().Count(Engine::LogType::Exception));
}

TEST_F(VibrationTest, TheEngineDefaultVibrationRunsOnlyWhereThePlatformSupportsIt) {
    // The same instance is used before and after the flag changes, so support must be asked for at
    // each call and not remembered.
    defaultSupported = false;
    Vibrator::Instance().VibrateEngineDefault();
    EXPECT_EQ(0, defaultVibrations);
    defaultSupported = true;
    Vibrator::Instance().VibrateEngineDefault();
    EXPECT_EQ(1, defaultVibrations);
}

TEST_F(VibrationTest, WithoutAControllerTheDesktopDefaultVibrationIsANoOp) {
    // Empty hooks take away the counting ones set by the fixture, leaving the engine's own
    // behaviour.
    Engine::DefaultVibration::SetHooks({}, {});
    EXPECT_FALSE(Engine::DefaultVibration::IsSupported());
    EXPECT_FALSE(Engine::DefaultVibration::Vibrate());
}

class VibrationButtonTest : public Testing::WorldFixture {
protected:
    // Builds the button under a root of its own and wires the fields by hand, as a scene would.
    // The root is the object that gets scaled, so the button disappears together with its parent.
    VibrationButtonTest() {
        auto& rootObject = Create("Root");
        auto& buttonObject = Create("Button", &rootObject.transform());
        button = &buttonObject.AddComponent<Vortil::HyperCasual::VibrationButton>();
        icon = &buttonObject.AddComponent<Engine::Image>();
        uiButton = &buttonObject.AddComponent<Engine::Button>();
        button->root = &rootObject.transform();
        button->button = uiButton;
        button->iconImage = icon;
        button->onSprite = "Sprites/vibration_on";
        button->offSprite = "Sprites/vibration_off";
    }
    Vortil::HyperCasual::VibrationButton* button = nullptr;
    Engine::Image* icon = nullptr;
    Engine::Button* uiButton = nullptr;
};

TEST_F(VibrationButtonTest,
       AnInvisibleButtonIsScaledToZeroAndAClickFlipsTheIconAndReportsTheState) {
    std::vector<bool> reported;
    // The first argument is the starting state and the second the visibility, so the button is on
    // but hidden: its icon is set all the same.
    button->ManunalStart(true, false, [&](bool on) { reported.push_back(on); });
    EXPECT_EQ(Engine::Vector3::zero, button->root->localScale());
    EXPECT_EQ("Sprites/vibration_on", icon->sprite());

    uiButton->onClick().OnNext();
    EXPECT_FALSE(button->On());
    EXPECT_EQ("Sprites/vibration_off", icon->sprite());
    uiButton->onClick().OnNext();
    EXPECT_EQ("Sprites/vibration_on", icon->sprite());
    // The start itself reports nothing. Only the two clicks do, each with the state after the
    // flip: on to off, then off to on.
    EXPECT_EQ((std::vector<bool>{false, true}), reported);
}

TEST_F(VibrationButtonTest, AVisibleButtonStartedOffShowsTheOffSpriteAndWorksWithoutACallback) {
    // Starting from zero proves that ManunalStart sets the scale to one for a visible button and
    // does not just leave it alone.
    button->root->SetLocalScale(Engine::Vector3::zero);
    button->ManunalStart(false, true, {});
    EXPECT_EQ(Engine::Vector3::one, button->root->localScale());
    EXPECT_EQ("Sprites/vibration_off", icon->sprite());
    uiButton->onClick().OnNext();
    EXPECT_TRUE(button->On());
    // Started again, it keeps one click subscription.
    button->ManunalStart(false, true, {});
    // The state starts at off, so one flip gives on. A second subscription left from the first
    // start would flip it twice and end at off.
    uiButton->onClick().OnNext();
    EXPECT_TRUE(button->On());
}

}  // namespace

TEST_F(VibrationTest, TheBrowsersBridgeTurnsTheVibratorsCallsIntoBrowserPatterns) {
    std::vector<std::vector<std::int64_t>> patterns;
    // Support changes only the answer of Enabled. Both rounds expect the same patterns, as the
    // requests are passed on either way.
    for (const bool supported : {true, false}) {
        SCOPED_TRACE(supported ? "a browser that vibrates" : "a browser that cannot");
        Vibration::ResetForTests();
        Vibrator::ResetInstance();
        patterns.clear();
        Engine::BrowserPlatformBridge browser(
            [&](const std::vector<std::int64_t>& p) { patterns.push_back(p); }, supported);
        // The scope ends with each round, before the browser bridge it points to is destroyed.
        Engine::PlatformBridge::Scope scope(browser);
        Engine::Application::SetPlatform(Engine::RuntimePlatform::WebGLPlayer);

        EXPECT_EQ(supported, Vibrator::Instance().Enabled());
        Vibrator::Instance().VibrateWeak();
        Vibrator::Instance().VibrateStrong();
        const std::int64_t pattern[] = {30, 10, 20};  // pause, buzz, pause
        Vibration::Vibrate(pattern, 0);
        Vibration::Cancel();
        // A browser pattern begins with a buzz and the given one with a pause, so a buzz of 0 is
        // put in front: 30, 10, 20 becomes 0, 30, 10, 20. The repeat index leaves no trace in the
        // pattern, and cancelling is sent as a single 0.
        EXPECT_EQ((std::vector<std::vector<std::int64_t>>{{20}, {50}, {0, 30, 10, 20}, {0}}),
                  patterns);
        EXPECT_EQ(0u, log().Count(Engine::LogType::Error));
    }
}
