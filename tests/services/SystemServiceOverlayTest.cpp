/*
 * Checks what the system service puts on screen under its canvas: debug menu, frame-rate overlay,
 * consent dialog and the notice about unsaved progress. SetUp leaves the service made but not
 * started, so each test first gives it the command or template it needs and then calls
 * ManualStart. What appears is looked up in the world by type, and what the service reports is
 * read from the recorded events and the log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "SystemServiceFixture.h"
#include "engine/EngineTypes.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/DebugMenuBase.h"
#include "services/FpsView.h"
#include "services/GdprDialog.h"
#include "services/HiddenCommand.h"
#include "services/ServicesCoreTypes.h"
#include "services/ServicesUiTypes.h"

namespace {

using Testing::SystemServiceFixture;

// The debug menu, the frame-rate overlay and the consent dialog, made from the game's
// own templates under a canvas.
class SystemServiceOverlayTest : public SystemServiceFixture {
protected:
    // Runs before each test, so within one process the registrations are repeated and have to
    // allow that.
    void SetUp() override {
        Engine::RegisterEngineTypes();
        Vortil::RegisterServicesUiTypes();
        Vortil::HyperCasual::RegisterServicesCoreTypes();
        canvas = &Create("Canvas").transform();
        MakeService();
        service->canvasTransform = canvas;
    }

    // Searches the world and does not ask the service, so a second copy shows up as a longer list.
    template <typename T>
    std::vector<T*> Made() {
        return world().template FindObjectsOfType<T>(true);
    }

    Engine::Transform* canvas = nullptr;
};

TEST_F(SystemServiceOverlayTest, TheHiddenCodeOpensOneDebugMenuUnderTheCanvasEachTime) {
    auto& command = Create("HiddenCommand").AddComponent<Vortil::HiddenCommand>();
    // Set before ManualStart, which fills in the command's onMatch; the test then calls that
    // directly instead of tapping a code.
    service->hiddenCommand = &command;
    service->debugMenuTemplate =
        Engine::Resources::Load<Engine::GameObjectTemplate>("Vortil/Prefabs/DebugMenu");
    ASSERT_NE(service->debugMenuTemplate, nullptr);
    service->ManualStart();
    ASSERT_TRUE(command.onMatch);

    command.onMatch();
    auto menus = Made<Vortil::DebugMenuBase>();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->transform().parent(), canvas);
    ASSERT_TRUE(menus[0]->visibleRoot);
    EXPECT_TRUE(menus[0]->visibleRoot->activeSelf());

    menus[0]->Hide();
    command.onMatch();
    // The lists hold pointers, so equality means the hidden menu itself came back and no second
    // one was made.
    EXPECT_EQ(Made<Vortil::DebugMenuBase>(), menus);
    EXPECT_TRUE(menus[0]->visibleRoot->activeSelf());
}

TEST_F(SystemServiceOverlayTest, WithoutATemplateTheHiddenCodeLogsAnError) {
    auto& command = Create("HiddenCommand").AddComponent<Vortil::HiddenCommand>();
    service->hiddenCommand = &command;
    // The template is left unset, yet the command is still hooked up: the lack of one matters only
    // when the code is matched.
    service->ManualStart();
    command.onMatch();
    EXPECT_TRUE(Made<Vortil::DebugMenuBase>().empty());
    EXPECT_TRUE(log().Contains(Engine::LogType::Error, "no debug menu template"));
}

TEST_F(SystemServiceOverlayTest, TheFrameRateOverlayIsMadeOnFirstUseAndThenShownOrHidden) {
    service->ManualStart();
    // Switching off what was never made must not make it.
    service->SetEnableFpsView(false);
    EXPECT_TRUE(Made<Vortil::FpsView>().empty());

    service->SetEnableFpsView(true);
    const auto views = Made<Vortil::FpsView>();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->transform().parent(), canvas);
    ASSERT_TRUE(views[0]->text);
    EXPECT_TRUE(views[0]->text->enabled());

    service->SetEnableFpsView(false);
    // Hiding only disables the text; the overlay object stays, which keeps views[0] valid for the
    // checks that follow.
    EXPECT_FALSE(views[0]->text->enabled());
    service->SetEnableFpsView(true);
    EXPECT_EQ(Made<Vortil::FpsView>(), views);
    EXPECT_TRUE(views[0]->text->enabled());
}

TEST_F(SystemServiceOverlayTest, TheConsentDialogWaitsForAcceptanceThenGoesAndIsReported) {
    service->ManualStart();
    UntilAnalyticsReady();
    Engine::RoutineHandle handle = service->StartCoroutine(service->CoShowGdprDialog());
    Play(5);
    // Nobody has accepted yet, so the routine must still be waiting after five frames.
    ASSERT_TRUE(handle.IsRunning());
    auto dialogs = Made<Vortil::GdprDialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->transform().parent(), canvas);
    ASSERT_TRUE(dialogs[0]->blackScreen);
    EXPECT_TRUE(dialogs[0]->blackScreen->gameObject().activeSelf());
    EXPECT_TRUE(Events("vt_gdpr_accept").empty());

    dialogs[0]->OnClickGdprAccept();
    FramesUntil([&] { return !handle.IsRunning(); }, 5);
    // One more frame for the dialog to leave the world before it is searched for.
    Play(1);
    EXPECT_TRUE(Made<Vortil::GdprDialog>().empty());
    const auto accepted = Events("vt_gdpr_accept");
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_TRUE(accepted[0].parameters.empty());
}

TEST_F(SystemServiceOverlayTest, AConsentDialogDestroyedBeforeAcceptanceIsNotReported) {
    service->ManualStart();
    // With analytics not ready, an event sent by mistake could sit in the queue and the empty list
    // at the end would prove nothing.
    UntilAnalyticsReady();
    Engine::RoutineHandle handle = service->StartCoroutine(service->CoShowGdprDialog());
    Play(2);
    auto dialogs = Made<Vortil::GdprDialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    Engine::Destroy(dialogs[0]->gameObject());
    FramesUntil([&] { return !handle.IsRunning(); }, 5);
    EXPECT_TRUE(Events("vt_gdpr_accept").empty());
}

// A store that cannot save progress is said on screen once, in a notice that goes by
// itself; a store that saves shows none.
TEST_F(SystemServiceOverlayTest, AStoreThatCannotSaveIsShownOnceInANoticeThatGoesByItself) {
    service->ManualStart();
    Play(3);
    EXPECT_EQ(service->ProgressNotice(), nullptr);
    // The service pointer is stale from here until MakeService sets it again, so nothing may use
    // it in between.
    Engine::DestroyImmediate(service->gameObject());

    // A plain file where the store wants a folder. The temporary stream closes at the end of the
    // statement, so the file is there before Open.
    std::ofstream(dataDir() / "not-a-folder") << "x";
    Engine::PlayerPrefs::Open(dataDir() / "not-a-folder");  // the store falls back to memory
    ASSERT_TRUE(Engine::PlayerPrefs::Store().unsaved());
    MakeService();
    // The new service does not take over the canvas that SetUp gave the first one.
    service->canvasTransform = canvas;
    service->ManualStart();
    Play(1);
    Engine::GameObject* notice = service->ProgressNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->transform().parent(), canvas);
    const std::vector<Engine::Text*> texts = Made<Engine::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0]->text().find("Progress is not being saved"), std::string::npos);
    // The notice's full time and two frames more, so that rounding to whole frames cannot leave it
    // up.
    Play(FramesFor(SystemService::ProgressNoticeSeconds) + 2);
    EXPECT_EQ(service->ProgressNotice(), nullptr);
    EXPECT_TRUE(Made<Engine::Text>().empty()) << "gone, and not shown again";
}

}  // namespace
