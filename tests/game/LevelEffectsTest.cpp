/*
 * Plays the win and fail overlays on the test world's frames and checks their timing, their looks
 * along the way and how they end. The fixture builds each overlay with a hidden panel. ShowAsync
 * returns a task that moves on only as frames run, so the tests step a known time, look at scales,
 * alphas and particles, then count the frames left until the task completes. Further tests take
 * away a part or destroy the overlay midway, which lead to a faulted task and to one that does not
 * complete.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Exception.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/LevelCompleteEffect.h"
#include "game/LevelFailEffect.h"
#include "support/WorldFixture.h"

using namespace Engine;
using Game::UI::LevelCompleteEffect;
using Game::UI::LevelFailEffect;

namespace {

class LevelEffectsTest : public Testing::WorldFixture {
protected:
    // Stopped and cleared from the outset, so that a later isPlaying can only come from the
    // overlay starting it.
    ParticleSystem& Effect(const char* name) {
        auto& effect = Create(name).AddComponent<ParticleSystem>();
        effect.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
        return effect;
    }

    // The win overlay as a scene holds it: a panel at scale 2, a burst, hidden confetti.
    LevelCompleteEffect& Win(int confettiCount) {
        GameObject& panel = Create("WinPanel");
        // A scale other than 1 shows that the pop-in returns to the panel's own scale and not to a
        // fixed one.
        panel.transform().SetLocalScale({2, 2, 2});
        auto& win = Create("Win").AddComponent<LevelCompleteEffect>();
        win.canvasGroup = &panel.AddComponent<CanvasGroup>();
        panel.SetActive(false);
        win.levelCompleteParticle = &Effect("Burst");
        for (int i = 0; i < confettiCount; ++i) {
            ParticleSystem& confetti = Effect("Confetti");
            confetti.gameObject().SetActive(false);
            win.confettis.push_back(&confetti);
        }
        return win;
    }

    // The backdrop's alpha of 0.8 and the caption's scale of 1.5 are the values the show must end
    // on. It sets both to 0 at its start, so it has to read them beforehand.
    LevelFailEffect& Fail() {
        GameObject& panel = Create("FailPanel");
        auto& fail = Create("Fail").AddComponent<LevelFailEffect>();
        fail.canvasGroup = &panel.AddComponent<CanvasGroup>();
        auto& background = Create("Backdrop", &panel.transform()).AddComponent<Image>();
        background.SetAlpha(0.8f);
        auto& caption = Create("Caption", &panel.transform()).AddComponent<Image>();
        caption.transform().SetLocalScale({1.5f, 1.5f, 1});
        fail.background = &background;
        fail.failText = &caption;
        panel.SetActive(false);
        return fail;
    }

    // Frames until the task completes (it is started between frames).
    int FramesToComplete(const Task<>& task) {
        // Gives up after 10000 frames, so a task that hangs makes the test fail instead of running
        // forever. The caller must check the status, since the count alone does not tell the two
        // apart.
        int frames = 0;
        while (!task.IsCompleted() && frames < 10000) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(LevelEffectsTest, TheWinOverlayTakesAFramePlusHalfASecondPerConfettiAndAQuarter) {
    struct Case {
        int confettis;
        float timeScale;
        double gameSeconds;  // after the first frame
    };
    // The time is 1.25 s plus 0.5 s for each confetti: three give 1.25 + 1.5 = 2.75. The last case
    // repeats the first at half speed, where the same 2.75 game seconds take 5.5 s of frames.
    const Case cases[] = {{3, 1, 2.75}, {0, 1, 1.25}, {1, 1, 1.75}, {3, 0.5f, 2.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.confettis << " confetti at time scale " << c.timeScale);
        Time::SetTimeScale(c.timeScale);
        LevelCompleteEffect& win = Win(c.confettis);
        Task<> show = win.ShowAsync();
        EXPECT_TRUE(win.canvasGroup->gameObject().activeSelf());
        const int frames = FramesToComplete(show);
        EXPECT_EQ(show.Status(), TaskStatus::Succeeded);
        // The first frame is counted apart because the sequence's clock starts only at its end.
        EXPECT_EQ(frames, 1 + FramesFor(c.gameSeconds / c.timeScale));
        EXPECT_FALSE(win.canvasGroup->gameObject().activeSelf());
        for (const auto& confetti : win.confettis) EXPECT_FALSE(confetti->gameObject().activeSelf());
    }
}

// Follows one show with two confetti. After the first frame the pop-in takes 0.25 s, the first
// confetti is on by 0.75 s and the second by 1.25 s.
TEST_F(LevelEffectsTest, TheWinOverlayBurstsAndPopsInAfterItsFirstFrameThenShowsEachConfettiInTurn) {
    LevelCompleteEffect& win = Win(2);
    Transform& panel = win.canvasGroup->transform();
    Task<> show = win.ShowAsync();
    // ShowAsync has already activated the panel, but the burst and the scale change wait for the
    // end of the first frame.
    EXPECT_FALSE(win.levelCompleteParticle->isPlaying());
    EXPECT_FLOAT_EQ(panel.localScale().x, 2);

    Frames(1);  // the end of the first frame starts the burst and the pop-in
    EXPECT_TRUE(win.levelCompleteParticle->isPlaying());
    // The pop-in grows from almost nothing, not from exactly 0.
    EXPECT_FLOAT_EQ(panel.localScale().x, 0.001f);
    Frames(FramesFor(0.25));
    EXPECT_FLOAT_EQ(panel.localScale().x, 2);
    EXPECT_FLOAT_EQ(panel.localScale().z, 2);

    Frames(FramesFor(0.5));  // the first confetti starts, the second waits
    EXPECT_TRUE(win.confettis[0]->gameObject().activeSelf());
    EXPECT_TRUE(win.confettis[0]->isPlaying());
    EXPECT_FALSE(win.confettis[1]->gameObject().activeSelf());
    Frames(FramesFor(0.5));
    EXPECT_TRUE(win.confettis[1]->isPlaying());
    // Confetti already shown stay on while later ones start; they are hidden together with the
    // panel at the end.
    EXPECT_TRUE(win.confettis[0]->gameObject().activeSelf());
    FramesToComplete(show);
    EXPECT_FLOAT_EQ(panel.localScale().x, 2);
}

TEST_F(LevelEffectsTest, TheFailOverlayFadesInForHalfASecondAndStaysOneAndAHalf) {
    const float timeScales[] = {1, 0.5f};
    for (float scale : timeScales) {
        SCOPED_TRACE(testing::Message() << "time scale " << scale);
        Time::SetTimeScale(scale);
        LevelFailEffect& fail = Fail();
        Task<> show = fail.ShowAsync();
        EXPECT_TRUE(fail.canvasGroup->gameObject().activeSelf());
        // Checked before any frame has run: unlike the win overlay, this one sets its starting
        // look within the ShowAsync call itself.
        EXPECT_FLOAT_EQ(fail.background->alpha(), 0);
        EXPECT_FLOAT_EQ(fail.failText->transform().localScale().x, 0);

        // Caption and backdrop start together, but the caption needs 0.25 game seconds and the
        // backdrop 0.5. Dividing by the scale turns game time into frame time: 0.25 becomes 0.5 s
        // at half speed.
        Frames(FramesFor(0.25 / scale));  // the caption is in, the backdrop still fading
        EXPECT_FLOAT_EQ(fail.failText->transform().localScale().x, 1.5f);
        EXPECT_FLOAT_EQ(fail.failText->transform().localScale().y, 1.5f);
        EXPECT_GT(fail.background->alpha(), 0);
        EXPECT_LT(fail.background->alpha(), 0.8f);
        Frames(FramesFor(0.25 / scale));
        EXPECT_FLOAT_EQ(fail.background->alpha(), 0.8f);

        // The two quarters already run count as 0.5 s, and the rest should be the 1.5 s hold, 2
        // game seconds in all. No extra first frame is added here.
        const int frames = FramesFor(0.5 / scale) + FramesToComplete(show);
        EXPECT_EQ(frames, FramesFor(2.0 / scale));
        EXPECT_EQ(show.Status(), TaskStatus::Succeeded);
        EXPECT_FALSE(fail.canvasGroup->gameObject().activeSelf());
    }
}

TEST_F(LevelEffectsTest, AMissingPartEndsTheShowWithAnErrorNamingIt) {
    LevelCompleteEffect& win = Win(1);
    // The null comes after a valid confetti, so the show gets under way before it fails.
    win.confettis.push_back(nullptr);
    Task<> winShow = win.ShowAsync();
    FramesToComplete(winShow);
    ASSERT_EQ(winShow.Status(), TaskStatus::Faulted);
    try {
        // Result rethrows what ended the task, and the message must name the part that was
        // missing.
        winShow.Result();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("confetti"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(win.canvasGroup->gameObject().activeSelf());  // not hidden after an error

    LevelFailEffect& fail = Fail();
    fail.background = nullptr;
    Task<> failShow = fail.ShowAsync();
    // No frame is run first: a missing backdrop faults the task before ShowAsync returns.
    ASSERT_EQ(failShow.Status(), TaskStatus::Faulted);
    EXPECT_THROW(failShow.Result(), Engine::Exception);
}

TEST_F(LevelEffectsTest, AnOverlayDestroyedWhileItPlaysStopsWhereItWas) {
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "fail");
        LevelCompleteEffect* complete = win ? &Win(2) : nullptr;
        LevelFailEffect* failed = win ? nullptr : &Fail();
        // The panel is a separate object from the overlay, so this reference stays good after the
        // overlay is destroyed.
        GameObject& panel = win ? complete->canvasGroup->gameObject() : failed->canvasGroup->gameObject();
        Task<> show = win ? complete->ShowAsync() : failed->ShowAsync();
        // Midway for both: the fail backdrop is still fading, and the win overlay with two
        // confetti needs 2.25 s.
        Frames(FramesFor(0.3));
        Destroy(win ? complete->gameObject() : failed->gameObject());
        Frames(FramesFor(3));  // past the whole sequence: nothing reads the gone overlay
        // The task neither succeeds nor faults once its overlay is gone, so code awaiting it would
        // not be resumed.
        EXPECT_FALSE(show.IsCompleted());
        EXPECT_TRUE(panel.activeSelf());  // left as it was when the overlay went
    }
}

}  // namespace
