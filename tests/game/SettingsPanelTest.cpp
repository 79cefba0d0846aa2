/*
 * Works the settings panel by taps at screen positions and checks what reaches the switches'
 * icons, the two services and the stored preferences. The fixture builds the canvas and the panel;
 * a test adds the services with MakeServices and chooses when to call ManualStart, as the panel
 * may start before the service or after it. Settings are kept as JSON in PlayerPrefs and outlive
 * the service objects, so a second run is played by replacing the services and reopening the
 * store. The last test adds a hero and a line to see which presses get past the user interface.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameplayTestScene.h"
#include "clients/ClientRegistry.h"
#include "clients/RecordingAnalyticsClient.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/SettingsPanel.h"
#include "services/SaveData.h"
#include "services/SystemService.h"
#include "services/VibrationButton.h"
#include "sound/SoundManager.h"

using Engine::Vector2;
using Game::UI::SettingsPanel;
using Vortil::HyperCasual::SaveData;
using Vortil::HyperCasual::SystemService;
using Vortil::HyperCasual::VibrationButton;

namespace {

// The level screen's settings as the scene lays them out, on a 1080 × 2340 overlay: a
// gear at the top right, and a panel (hidden) with a backdrop over the whole screen that
// takes presses, the two switches and a close button. The system service and the sound
// service stand beside it.
class SettingsPanelTest : public GameplayTesting::SceneTest {
protected:
    // In pixels from the lower-left corner, used both to place the buttons and to tap them. The
    // buttons are 120 wide and high and at least 200 apart, so a tap hits one of them.
    static constexpr Vector2 GearAt{1000, 2260};
    static constexpr Vector2 VibrationAt{760, 1300};
    static constexpr Vector2 SoundAt{760, 1100};
    static constexpr Vector2 CloseAt{540, 850};

    SettingsPanelTest() : clients_({&analytics}) {
        Engine::Screen::SetSize(1080, 2340);
        Engine::Screen::SetDpi(420);
        preset = std::make_shared<Engine::RenderPreset>("shadow2048", 2048);
        Engine::GameObject& canvasObject = Create("Canvas");
        canvas = &canvasObject.AddComponent<Engine::Canvas>();
        canvasObject.AddComponent<Engine::GraphicRaycaster>();

        Engine::Button& gear = MakeButton(*canvas, "Gear", GearAt);
        Engine::GameObject& panelObject = Create("Panel", &canvas->transform());
        auto& panelRect = panelObject.AddComponent<Engine::RectTransform>();
        // Spanning the canvas lets the panel's children use the same pixel coordinates as the
        // gear, which lies directly on the canvas.
        panelRect.SetAnchorMin(Vector2::zero);
        panelRect.SetAnchorMax(Vector2::one);
        // Made before the panel's buttons: later siblings lie on top, so taps reach the buttons
        // and not the backdrop. Its centre is half of 1080 × 2340.
        Engine::Image& backdrop =
            MakeImage(panelObject.transform(), "Backdrop", {540, 1170}, {1080, 2340});
        backdrop.SetRaycastTarget(true);

        // The component sits on an object of its own and not on the one it opens and closes, so it
        // stays active to hear the gear while the panel is hidden.
        panel = &Create("SettingsPanel").AddComponent<SettingsPanel>();
        panel->openButton = &gear;
        panel->closeButton = &MakeButton(panelObject.transform(), "Close", CloseAt);
        panel->panel = &panelObject;
        panel->vibrationButton = &MakeSwitch(panelObject.transform(), "Vibration", VibrationAt);
        panel->soundButton = &MakeSwitch(panelObject.transform(), "Sound", SoundAt);
    }

    // A new run's services: the sound service and the system service, not yet started.
    SystemService& MakeServices() {
        sound = &Create("Sound").AddComponent<Vortil::SoundManager>();
        service = &Create("SystemService").AddComponent<SystemService>();
        service->soundManager = sound;
        service->resolutionSettings.urpAssets = {preset};
        // The panel outlives the services, so a second call has to point it at the new service in
        // place of the destroyed one.
        panel->systemService = service;
        return *service;
    }

    // With both anchors at the parent's lower-left corner, the centre is measured in pixels from
    // there and the size delta is the full size.
    Engine::Image& MakeImage(Engine::Transform& parent, const char* name, Vector2 centre,
                             Vector2 size) {
        Engine::GameObject& go = Create(name, &parent);
        auto& rect = go.AddComponent<Engine::RectTransform>();
        rect.SetAnchorMin(Vector2::zero);
        rect.SetAnchorMax(Vector2::zero);
        rect.SetAnchoredPosition(centre);
        rect.SetSizeDelta(size);
        auto& image = go.AddComponent<Engine::Image>();
        image.SetRaycastTarget(true);
        return image;
    }
    Engine::Button& MakeButton(Engine::Component& parent, const char* name, Vector2 centre) {
        return MakeButton(parent.transform(), name, centre);
    }
    // The image comes first because it is what a press hits; the button on the same object then
    // receives the click.
    Engine::Button& MakeButton(Engine::Transform& parent, const char* name, Vector2 centre) {
        return MakeImage(parent, name, centre, {120, 120})
            .gameObject()
            .AddComponent<Engine::Button>();
    }
    // The two sprite names differ so that Icon can tell which state is shown: Circle for on, Ring
    // for off.
    VibrationButton& MakeSwitch(Engine::Transform& parent, const char* name, Vector2 centre) {
        Engine::Button& button = MakeButton(parent, name, centre);
        auto& sw = button.gameObject().AddComponent<VibrationButton>();
        sw.root = &button.transform();
        sw.button = &button;
        sw.iconImage = button.GetComponent<Engine::Image>();
        sw.onSprite = "Builtin/Circle";
        sw.offSprite = "Builtin/Ring";
        return sw;
    }
    static std::string Icon(const Engine::Ref<VibrationButton>& sw) {
        return sw->iconImage->sprite();
    }
    // Parses the stored text afresh on each call, so the checks see what was saved and not the
    // service's copy in memory.
    static SaveData Stored() {
        return SaveData::FromJson(Engine::PlayerPrefs::GetString(SystemService::SaveDataKey));
    }

    Clients::RecordingAnalyticsClient analytics;
    std::shared_ptr<Engine::RenderPreset> preset;
    Engine::Canvas* canvas = nullptr;
    SettingsPanel* panel = nullptr;
    SystemService* service = nullptr;
    Vortil::SoundManager* sound = nullptr;

private:
    // Declared after analytics, to which it holds a pointer: members are destroyed in reverse
    // order, so the scope ends while the client still exists.
    Clients::ClientRegistry::Scope clients_;
};

}  // namespace

TEST_F(SettingsPanelTest, SwitchingBothOffThroughThePanelIsSavedMutesTheSoundAndHoldsInTheNextRun) {
    MakeServices().ManualStart();
    Frames(1);
    EXPECT_FALSE(panel->IsOpen());

    Tap(GearAt);
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_EQ(Icon(panel->vibrationButton), "Builtin/Circle");
    EXPECT_EQ(Icon(panel->soundButton), "Builtin/Circle");

    Tap(VibrationAt);
    Tap(SoundAt);
    EXPECT_FALSE(service->VibrationEnabled());
    EXPECT_FALSE(service->SoundEnabled());
    EXPECT_TRUE(sound->Muted());
    EXPECT_FALSE(Stored().vibrationEnabled);
    EXPECT_FALSE(Stored().soundEnabled);
    EXPECT_EQ(Icon(panel->vibrationButton), "Builtin/Ring");
    EXPECT_EQ(Icon(panel->soundButton), "Builtin/Ring");

    Tap(CloseAt);
    EXPECT_FALSE(panel->IsOpen());

    // The next run: new services over the same data folder, the store reopened.
    Engine::DestroyImmediate(service->gameObject());
    Engine::DestroyImmediate(sound->gameObject());
    Engine::PlayerPrefs::Close();
    Engine::PlayerPrefs::Open(dataDir());
    MakeServices().ManualStart();
    // Checked with no frame in between: ManualStart itself loads the settings and mutes the sound.
    EXPECT_FALSE(service->VibrationEnabled());
    EXPECT_FALSE(service->SoundEnabled());
    EXPECT_TRUE(sound->Muted());

    Tap(GearAt);
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_EQ(Icon(panel->vibrationButton), "Builtin/Ring");
    EXPECT_EQ(Icon(panel->soundButton), "Builtin/Ring");
    Tap(SoundAt);  // and back on
    EXPECT_TRUE(Stored().soundEnabled);
    EXPECT_FALSE(sound->Muted());
    EXPECT_FALSE(Stored().vibrationEnabled);
}

TEST_F(SettingsPanelTest, APanelStartedBeforeTheServiceOpensOnceTheServiceHasStarted) {
    // Stored before ManualStart, which reads it. The two flags differ, so a switch showing the
    // other one's value would be noticed.
    Engine::PlayerPrefs::SetString(
        SystemService::SaveDataKey,
        "{\"vibrationEnabled\":false,\"soundEnabled\":true,\"testGroupAssigned\":true}");
    MakeServices();
    Frames(1);  // the panel starts; the service has not

    Tap(GearAt);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_TRUE(log().Contains(Engine::LogType::Error, "has not started"));

    // The panel is not started again; it opens now because it looks at the service's state when
    // tapped, not just once at its own start.
    service->ManualStart();
    Tap(GearAt);
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_EQ(Icon(panel->vibrationButton), "Builtin/Ring");
    EXPECT_EQ(Icon(panel->soundButton), "Builtin/Circle");
    Tap(VibrationAt);
    EXPECT_TRUE(Stored().vibrationEnabled);
}

TEST_F(SettingsPanelTest, APressOnTheOpenPanelStartsNoStrokeWhileADisplayOnlyGraphicLetsItThrough) {
    Ground();
    Hero({0, 0, 0});
    Line& line = MakeLine();
    int starts = 0;
    line.StartDrawStream().Subscribe([&] { ++starts; }).AddTo(line);
    MakeServices().ManualStart();
    Frames(1);
    // Stays pending through the press that the backdrop takes, and completes with the first stroke
    // that does start.
    Engine::Task<> start = line.DrawStartAsync();

    // Open: the backdrop over the hero takes the press.
    Tap(GearAt);
    ASSERT_TRUE(panel->IsOpen());
    PressAt({0, 0, 0});
    Frames(2);
    // Released so that the press made after closing the panel is a new one.
    ReleaseAt({0, 0, 0});
    Frames(1);
    EXPECT_EQ(starts, 0);

    // Closed: a label-like graphic over the hero that takes no presses does not block.
    Tap(CloseAt);
    Engine::Image& label = MakeImage(canvas->transform(), "Label", ScreenOf({0, 0, 0}), {600, 200});
    // MakeImage lets its images take presses; left that way, the label would block the hero just
    // as the backdrop did.
    label.SetRaycastTarget(false);
    PressAt({0, 0, 0});
    Frames(1);
    EXPECT_TRUE(start.IsCompleted());
    EXPECT_EQ(starts, 1);
}
