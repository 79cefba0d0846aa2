/*
 * Drives a MainUi by hand and reads the outcome off its label, stamina bar and overlay panels. The
 * fixture builds the screen and a Line from bare objects; a test then calls StartLevel with that
 * line, which ties the two together, and pushes values through the line's stroke streams and
 * Distance. The label's number comes from the "levelIndex" preference, so it has to be stored
 * before StartLevel runs. Label and bar checks need no frames, while the win and fail overlays are
 * tasks that the tests step to their end.
 */
#include <gtest/gtest.h>

#include <limits>

#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameParameter.h"
#include "game/Line.h"
#include "game/MainUi.h"
#include "support/WorldFixture.h"

using namespace Engine;
using Game::UI::LevelCompleteEffect;
using Game::UI::LevelFailEffect;

namespace {

// The screen as the scene holds it — label shown, bar hidden, both overlays hidden — and
// a level's line with a stamina of 20.
class MainUiTest : public Testing::WorldFixture {
protected:
    MainUiTest() {
        ui = &Create("MainUi").AddComponent<MainUi>();
        ui->levelLabel = &Create("LevelLabel").AddComponent<Text>();
        ui->staminaBar = &Create("StaminaBar").AddComponent<Slider>();
        ui->staminaBar->gameObject().SetActive(false);

        // The panel is a separate object from the one holding the effect, so hiding the panel
        // leaves the effect's own object active.
        GameObject& winPanel = Create("WinPanel");
        auto& win = Create("Win").AddComponent<LevelCompleteEffect>();
        win.canvasGroup = &winPanel.AddComponent<CanvasGroup>();
        win.levelCompleteParticle = &Create("Burst").AddComponent<ParticleSystem>();
        winPanel.SetActive(false);
        ui->levelComplete = &win;

        GameObject& failPanel = Create("FailPanel");
        auto& fail = Create("Fail").AddComponent<LevelFailEffect>();
        fail.canvasGroup = &failPanel.AddComponent<CanvasGroup>();
        fail.background = &Create("Backdrop", &failPanel.transform()).AddComponent<Image>();
        fail.failText = &Create("Caption", &failPanel.transform()).AddComponent<Image>();
        failPanel.SetActive(false);
        ui->levelFail = &fail;

        line = &Create("Line").AddComponent<Line>();
        auto parameter = std::make_shared<GameParameter>();
        // Sets the scale of the bar: a line of length d leaves 1 - d / 20.
        parameter->MaxStamina = 20;
        line->gameParameter = parameter;
    }

    bool LabelShown() const { return ui->levelLabel->gameObject().activeSelf(); }
    bool BarShown() const { return ui->staminaBar->gameObject().activeSelf(); }
    // Steps one frame at a time and returns how many the task needed, 0 if it was already
    // complete. The cap turns a task that hangs into a wrong count instead of an endless test.
    int FramesToComplete(const Task<>& task) {
        int frames = 0;
        for (; !task.IsCompleted() && frames < 10000; ++frames) Frames(1);
        return frames;
    }

    MainUi* ui = nullptr;
    Line* line = nullptr;
};

TEST_F(MainUiTest, TheLabelShowsTheStoredLevelCountingFromOne) {
    struct Case {
        int stored;  // -1: nothing stored
        const char* text;
    };
    // The last row adds one to the largest int, so the sum has to be made in a wider type to read
    // 2147483648.
    const Case cases[] = {{-1, "Level 1"},
                          {0, "Level 1"},
                          {9, "Level 10"},
                          {41, "Level 42"},
                          {std::numeric_limits<int>::max(), "Level 2147483648"}};
    for (const Case& c : cases) {
        if (c.stored == -1)
            PlayerPrefs::DeleteKey("levelIndex");
        else
            PlayerPrefs::SetInt("levelIndex", c.stored);
        // Hidden again for each case, so that LabelShown proves this StartLevel call brought the
        // label back.
        ui->levelLabel->gameObject().SetActive(false);
        ui->StartLevel(*line);
        EXPECT_EQ(ui->levelLabel->text(), c.text);
        EXPECT_TRUE(LabelShown());
    }
}

TEST_F(MainUiTest, ANegativeStoredLevelIsShownAsTheFirst) {
    // The smallest int plus one is still negative, so the index has to be raised to 0 before one
    // is added.
    for (int stored : {std::numeric_limits<int>::min(), -13, -2}) {
        PlayerPrefs::SetInt("levelIndex", stored);
        ui->StartLevel(*line);
        EXPECT_EQ(ui->levelLabel->text(), "Level 1") << stored;
    }
}

TEST_F(MainUiTest, AStrokeSwapsTheLabelForTheBarWhichGoesWhenTheStrokeEnds) {
    ui->StartLevel(*line);
    EXPECT_TRUE(LabelShown());
    EXPECT_FALSE(BarShown());
    line->StartDrawStream().OnNext();
    EXPECT_FALSE(LabelShown());
    EXPECT_TRUE(BarShown());
    line->EndDrawStream().OnNext();
    EXPECT_FALSE(LabelShown());  // the label stays hidden for the rest of the level
    EXPECT_FALSE(BarShown());
    // A second stroke shows the bar again, so the handlers outlast the first stroke.
    line->StartDrawStream().OnNext();
    EXPECT_TRUE(BarShown());
}

TEST_F(MainUiTest, TheBarShowsTheShareOfTheStaminaLeft) {
    // Set before StartLevel, so the bar has to pick up a length that was already there: 1 - 5 / 20
    // = 0.75.
    line->Distance.SetValue(5);
    ui->StartLevel(*line);
    EXPECT_FLOAT_EQ(ui->staminaBar->value(), 0.75f);  // the current length, at once
    struct Case {
        float distance, bar;
    };
    // A length of 25 would give 1 - 25 / 20 = -0.25, and the bar stops at 0.
    const Case cases[] = {{0, 1}, {10, 0.5f}, {20, 0}, {0.5f, 0.975f}, {25, 0}};
    for (const Case& c : cases) {
        line->Distance.SetValue(c.distance);
        EXPECT_FLOAT_EQ(ui->staminaBar->value(), c.bar) << "distance " << c.distance;
    }
}

TEST_F(MainUiTest, TheStrokeHandlersEndWithTheScreenButTheBarFollowsTheLineOn) {
    ui->StartLevel(*line);
    // Taken before the screen is destroyed, since ui can't be used afterwards; the bar sits on its
    // own object and lives on.
    Slider& bar = *ui->staminaBar;
    DestroyImmediate(ui->gameObject());
    line->StartDrawStream().OnNext();
    EXPECT_FALSE(bar.gameObject().activeSelf());
    line->Distance.SetValue(10);
    EXPECT_FLOAT_EQ(bar.value(), 0.5f);
}

TEST_F(MainUiTest, ALaterLevelsLineDrivesTheScreenAndAGoneLineLeavesIt) {
    ui->StartLevel(*line);
    line->Distance.SetValue(10);
    DestroyImmediate(line->gameObject());

    auto& next = Create("NextLine").AddComponent<Line>();
    auto parameter = std::make_shared<GameParameter>();
    // Differs from the first line's 20 so the test can tell whose maximum is used: 1 - 10 / 40 =
    // 0.75, where 20 would give 0.5.
    parameter->MaxStamina = 40;
    next.gameParameter = parameter;
    ui->StartLevel(next);
    EXPECT_FLOAT_EQ(ui->staminaBar->value(), 1);
    next.Distance.SetValue(10);
    EXPECT_FLOAT_EQ(ui->staminaBar->value(), 0.75f);
    next.StartDrawStream().OnNext();
    EXPECT_TRUE(BarShown());
}

TEST_F(MainUiTest, TheWinLeavesTheLabelAndTheFailHidesIt) {
    ui->StartLevel(*line);
    Task<> win = ui->ShowWinAsync();
    // No frame has run yet, so the call itself has to open the panel before its first wait.
    EXPECT_TRUE(ui->levelComplete->canvasGroup->gameObject().activeSelf());
    EXPECT_EQ(FramesToComplete(win), 1 + FramesFor(1.25));
    EXPECT_EQ(win.Status(), TaskStatus::Succeeded);
    EXPECT_TRUE(LabelShown());

    // Runs on the same screen after the win, with the label still shown, so the label's hiding is
    // the fail's doing.
    Task<> fail = ui->ShowFailAsync();
    EXPECT_FALSE(LabelShown());
    EXPECT_TRUE(ui->levelFail->canvasGroup->gameObject().activeSelf());
    EXPECT_EQ(FramesToComplete(fail), FramesFor(2));
    EXPECT_EQ(fail.Status(), TaskStatus::Succeeded);
    EXPECT_FALSE(ui->levelFail->canvasGroup->gameObject().activeSelf());
}

}  // namespace
