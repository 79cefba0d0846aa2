/*
 * Checks the frame-rate label by feeding frame times to FpsView by hand and comparing its averages
 * and text. The fixture puts label and view on one object and switches the view off, so an average
 * moves only through Advance unless a test enables the view again. Show picks the service whose
 * screen size and density fill the third line. MakeService must therefore come before ScreenLine,
 * which reads that service.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "SystemServiceFixture.h"
#include "engine/scene/FramePhases.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "services/FpsView.h"
#include "support/WorldFixture.h"

using Vortil::FpsView;

namespace {

class FpsViewTest : public Testing::SystemServiceFixture {
protected:
    FpsViewTest() {
        auto& go = Create("FpsView");
        label = &go.AddComponent<Engine::Text>();
        view = &go.AddComponent<FpsView>();
        view->text = label;
        // Frames come from Advance here; the frame loop's own steps are not wanted.
        view->SetEnabled(false);
    }
    std::string ScreenLine() const {
        return fmt::format("{}x{} dpi={}", service->ScreenWidth(), service->ScreenHeight(),
                           service->ScreenDpi());
    }

    Engine::Text* label = nullptr;
    FpsView* view = nullptr;
};

TEST_F(FpsViewTest, SteadyFramesSettleBothFiguresAndOneLongFramePullsTheSpikeFigureDown) {
    MakeService().ManualStart();
    view->Show(service);
    // Both averages start at zero, so a long run of equal frames is needed before they settle: 1 /
    // 0.016 = 62.5.
    for (int i = 0; i < 600; ++i) view->Advance(0.016f);
    EXPECT_EQ("AVG: 62.5\nSPK: 62.5\n" + ScreenLine(), label->text());

    view->Advance(0.1f);
    // The figures fit a share of 0.05 for the new frame: 0.016 + 0.05 * 0.084 = 0.0202 s, or 49.5
    // fps. The spike figure averages eighth powers and takes the eighth root: (0.05 * 0.1^8)^(1/8)
    // is about 0.0688 s, or 14.5 fps.
    EXPECT_EQ("AVG: 49.5\nSPK: 14.5\n" + ScreenLine(), label->text());
}

TEST_F(FpsViewTest, TheInterpolationIsClampedSoOneFollowsTheLastFrameAndZeroNeverMoves) {
    struct Case {
        float interpolation;
        float share;  // of the new frame in each average
    };
    const Case cases[] = {{1, 1}, {3, 1}, {0, 0}, {-2, 0}, {0.5f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interpolation);
        auto& fresh = Create("Fresh").AddComponent<FpsView>();
        fresh.interpolation = c.interpolation;
        fresh.Advance(0.02f);
        EXPECT_FLOAT_EQ(c.share * 0.02f, fresh.FrameTime());
        EXPECT_FLOAT_EQ(c.share * std::pow(0.02f, 8.0f), fresh.FrameTimePowered());
    }
}

TEST_F(FpsViewTest, HiddenTheAveragesGoOnButTheTextIsLeftAlone) {
    view->interpolation = 1;
    view->Show(nullptr);
    view->Advance(0.05f);
    EXPECT_EQ("AVG: 20.0\nSPK: 20.0\n", label->text());  // no service: no screen line
    view->Hide();
    EXPECT_FALSE(label->enabled());
    // A refreshed label would read 40.0 here, so the unchanged 20.0 shows that hiding stops the
    // text alone.
    view->Advance(0.025f);
    EXPECT_FLOAT_EQ(0.025f, view->FrameTime());
    EXPECT_EQ("AVG: 20.0\nSPK: 20.0\n", label->text());
}

TEST_F(FpsViewTest, OnTheFrameLoopItFollowsRealTimeEvenWithTimeStopped) {
    view->interpolation = 1;
    view->SetEnabled(true);
    Engine::Time::SetTimeScale(0);
    Frames(3);
    EXPECT_NEAR(1.0f / 60.0f, view->FrameTime(), 1e-6f);
    // The time scale is shared static state; left at 0 it would reach later tests.
    Engine::Time::SetTimeScale(1);
}

}  // namespace

namespace {

TEST_F(FpsViewTest, WithPhasesALastLineNamesTheLongestPhaseOfTheLastFrame) {
    MakeService().ManualStart();
    view->phases = true;
    view->Show(service);
    Frames(2);
    view->Advance(0.016f);  // the frame loop's Update reads the frame before, as this does
    const std::string& shown = label->text();
    const std::string last = shown.substr(shown.rfind('\n') + 1);
    const Engine::FramePhaseTimes& phases = world().lastFramePhases();
    EXPECT_EQ(last, fmt::format("{} {:.1f} of {:.1f} ms", Engine::FramePhaseName(phases.Longest()),
                                phases[phases.Longest()] * 1000.0, phases.Total() * 1000.0));
    EXPECT_NE(shown.find(ScreenLine() + "\n"), std::string::npos) << shown;
}

}  // namespace
