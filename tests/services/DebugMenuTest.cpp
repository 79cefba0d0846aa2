/*
 * Opens the shipped debug menu through the service's tap code and checks what it shows and what
 * its controls do. The fixture builds a canvas, hands the service its command, parent and
 * template, starts it and fires the command; the service then creates the menu under the canvas.
 * From there the tests work on the menu's own widgets and compare its texts with the service's
 * values.
 */
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "SystemServiceFixture.h"
#include "engine/EngineTypes.h"
#include "engine/core/Application.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "services/AbTestEntry.h"
#include "services/DebugMenuBase.h"
#include "services/FpsView.h"
#include "services/HiddenCommand.h"
#include "services/ServicesUiTypes.h"

using Vortil::DebugMenuBase;

namespace {

// Adds a canvas and the registered component types to the service fixture. The types are
// registered in the constructor, ahead of the template loads in OpenMenu.
class DebugMenuTest : public Testing::SystemServiceFixture {
protected:
    DebugMenuTest() {
        Engine::RegisterEngineTypes();
        Vortil::RegisterServicesUiTypes();
        canvas = &Create("Canvas");
        canvas->AddComponent<Engine::Canvas>();
    }

    // A started service whose tap code opens the shipped debug menu.
    DebugMenuBase& OpenMenu() {
        MakeService();
        auto& command = Create("HiddenCommand").AddComponent<Vortil::HiddenCommand>();
        // The command, the parent and the template are set before ManualStart, and the command
        // fires after it, since a started service is what answers the tap code.
        service->hiddenCommand = &command;
        service->canvasTransform = &canvas->transform();
        service->debugMenuTemplate =
            Engine::Resources::Load<Engine::GameObjectTemplate>("Vortil/Prefabs/DebugMenu");
        EXPECT_NE(nullptr, service->debugMenuTemplate);
        // Indices 0 and 2 leave a gap, so the menu has to place groups by index and not by their
        // order in the list.
        const Vortil::HyperCasual::AbTestEntry entries[] = {{0, "color", {"red"}},
                                                            {2, "speed", {"fast"}}};
        service->ManualStart(entries);
        command.onMatch();
        // Passing true makes the search include inactive objects.
        auto* menu = canvas->GetComponentInChildren<DebugMenuBase>(true);
        EXPECT_NE(nullptr, menu);
        return *menu;
    }
    // Built from the service's own values, so the expected text holds on whatever screen the tests
    // run.
    std::string ResolutionLine() const {
        return fmt::format("{} x {} dpi={}", service->ScreenWidth(), service->ScreenHeight(),
                           service->ScreenDpi());
    }

    Engine::GameObject* canvas = nullptr;
};

TEST_F(DebugMenuTest, TheTapCodeOpensTheMenuWithVersionsResolutionAndTestGroups) {
    DebugMenuBase& menu = OpenMenu();
    EXPECT_TRUE(menu.visibleRoot->activeSelf());
    const std::string version = Engine::Application::version();
    EXPECT_EQ("app: " + version + "\nbuild: " + version + "\nengine: Inkblade " + version + "\n",
              menu.versionsText->text());
    EXPECT_EQ(ResolutionLine(), menu.resolutionText->text());
    // The menu prints six slots. Entry 0 becomes "color_red" and entry 2 "speed_fast", while slots
    // without a test keep their number and stay blank.
    EXPECT_EQ("0: color_red\n1: \n2: speed_fast\n3: \n4: \n5: \n", menu.testGroupText->text());
    EXPECT_FALSE(menu.fpsToggle->isOn());

    // Closed and opened again, it is the same menu.
    menu.closeButton->onClick().OnNext();
    EXPECT_FALSE(menu.visibleRoot->activeSelf());
    service->hiddenCommand->onMatch();
    EXPECT_TRUE(menu.visibleRoot->activeSelf());
    // Hidden objects are searched as well, so a second menu created by reopening would be counted
    // even if it were inactive.
    EXPECT_EQ(1u, canvas->GetComponentsInChildren<DebugMenuBase>(true).size());
}

TEST_F(DebugMenuTest, TheFpsSwitchShowsAndHidesTheShippedOverlay) {
    DebugMenuBase& menu = OpenMenu();
    menu.fpsToggle->SetIsOn(true);
    // The overlay is looked up after the switch is turned on and must then exist under the same
    // canvas.
    auto* overlay = canvas->GetComponentInChildren<Vortil::FpsView>(true);
    ASSERT_NE(nullptr, overlay);
    ASSERT_TRUE(overlay->text);
    EXPECT_TRUE(overlay->text->enabled());
    Frames(1);
    EXPECT_TRUE(overlay->text->text().starts_with("AVG: "));
    menu.fpsToggle->SetIsOn(false);
    // Switching off disables the text component; the overlay itself is still there to be read.
    EXPECT_FALSE(overlay->text->enabled());
}

TEST_F(DebugMenuTest, TheMediationButtonAsksTheServiceAndSaysSo) {
    DebugMenuBase& menu = OpenMenu();
    menu.mediationDebuggerButton->onClick().OnNext();
    EXPECT_TRUE(log().Contains("Show MediationDebugger"));
}

TEST_F(DebugMenuTest, TheResolutionLineIsRefreshedEverySixtyFourthFrameShownOrHidden) {
    DebugMenuBase& menu = OpenMenu();
    menu.OnClickClose();
    // A marker text makes the next refresh visible, since the resolution itself does not change.
    menu.resolutionText->SetText("stale");
    // Stops one frame short of a multiple of 64. Any 64 frames in a row contain such a count, so
    // the limit is enough.
    FramesUntil([] { return Engine::Time::frameCount() % 64 == 63; }, 64);
    EXPECT_EQ("stale", menu.resolutionText->text());
    Frames(1);
    // The menu was closed above, so the refresh does not depend on its being shown.
    EXPECT_EQ(ResolutionLine(), menu.resolutionText->text());
}

TEST_F(DebugMenuTest, AMissingBuildVersionLeavesTheBuildLineEmpty) {
    DebugMenuBase& menu = OpenMenu();
    // The root is shared by every resource load, so it is put back right after Show. The menu was
    // built before the switch, and only the texts that Show fills in are read from the changed
    // root.
    const std::string root = Engine::Resources::Root();
    Engine::Resources::SetRoot(dataDir().string());
    menu.Show();
    Engine::Resources::SetRoot(root);
    EXPECT_NE(std::string::npos, menu.versionsText->text().find("\nbuild: \n"));
}

}  // namespace
