/*
 * Takes a started system service through level starts, ends, fails and pauses, then checks the
 * analytics events it sent, its log lines and the play time it stored. Level time follows the wall
 * clock, which Play moves by the step a test picks, while total play time follows the engine's own
 * 1/60 s frames, so the two differ for any other step. Started() clears the recorded events before
 * handing the service over. A save passed to Store must be in place before Started(), which starts
 * the service.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "SystemServiceFixture.h"
#include "engine/core/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Time.h"
#include "services/SaveData.h"

namespace {

using Testing::SystemServiceFixture;
using Vortil::HyperCasual::SaveData;
using namespace std::chrono_literals;

class SystemServiceLevelTest : public SystemServiceFixture {};

TEST_F(SystemServiceLevelTest, ALevelSendsItsTimeFramesAndPlayTime) {
    SystemService& s = Started();
    s.OnLevelStart();
    // Getting analytics ready may already have stepped frames, so the total is compared with this
    // reading and not with zero.
    const double playTimeAtStart = s.Record()->totalPlayTime;
    Play(90, 0.02);  // 1.8 s of wall time over 90 frames
    s.OnLevelEnd();
    s.OnLevelStart();
    // A different step for the second level: 30 × 0.05 = 1.5 s, so time or frames carried over
    // from the first level would show.
    Play(30, 0.05);
    s.OnLevelFail();

    const auto starts = Events("level_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(FloatParameter(starts[0], "total_play_time"), playTimeAtStart);

    const auto ends = Events("level_end");
    ASSERT_EQ(ends.size(), 1u);
    ASSERT_EQ(ends[0].parameters.size(), 3u);
    EXPECT_EQ(ends[0].parameters[0].name, "level_time");
    EXPECT_EQ(ends[0].parameters[1].name, "avg_frame_time");
    EXPECT_EQ(ends[0].parameters[2].name, "total_play_time");
    EXPECT_NEAR(FloatParameter(ends[0], "level_time"), 1.8, 1e-9);
    EXPECT_NEAR(FloatParameter(ends[0], "avg_frame_time"), 0.02, 1e-9);  // seconds per frame
    // 90 engine frames of 1/60 s make 1.5 s of play time, against 1.8 s of level time.
    EXPECT_NEAR(FloatParameter(ends[0], "total_play_time"), playTimeAtStart + 90.0 / 60.0, 1e-4);
    // The log gives the frame time in milliseconds, the event in seconds.
    EXPECT_TRUE(log().Contains(Engine::LogType::Log, "LevelEnd: t=1.800 avgFrameTime=20.00"));

    const auto fails = Events("vt_level_fail");
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_NEAR(FloatParameter(fails[0], "level_time"), 1.5, 1e-9);
    EXPECT_NEAR(FloatParameter(fails[0], "avg_frame_time"), 0.05, 1e-9);
    EXPECT_TRUE(log().Contains(Engine::LogType::Log, "LevelFail: t=1.500 avgFrameTime=50.00"));
}

TEST_F(SystemServiceLevelTest, TimeSpentPausedDoesNotCountTowardsTheLevel) {
    SystemService& s = Started();
    s.OnLevelStart();
    Play(30, 0.02);
    world().SetApplicationPaused(true);
    wallNow += 40s;
    s.OnApplicationPause(true);  // a repeated pause keeps the first pause's time
    wallNow += 20s;
    world().SetApplicationPaused(false);
    s.OnApplicationPause(false);  // a resume without a pause changes nothing
    wallNow += 5s;
    s.OnApplicationPause(false);
    // Takes the five seconds back out of the level, so that only an effect of the extra resume
    // could move the result.
    wallNow -= 5s;
    Play(30, 0.02);
    s.OnLevelEnd();

    const auto ends = Events("level_end");
    ASSERT_EQ(ends.size(), 1u);
    // 30 × 0.02 s on each side of the pause; the 60 s between them are left out.
    EXPECT_NEAR(FloatParameter(ends[0], "level_time"), 1.2, 1e-9);
}

TEST_F(SystemServiceLevelTest, PlayTimeGrowsByTheCappedRealStepOfEachFrame) {
    SystemService& s = Started();
    const double before = s.Record()->totalPlayTime;
    Play(60);
    EXPECT_NEAR(s.Record()->totalPlayTime - before, 1.0, 1e-4);

    Engine::Time::SetMaximumDeltaTime(0.01f);  // below the 1/60 s real step
    const double capped = s.Record()->totalPlayTime;
    Engine::Time::SetTimeScale(0);  // scaled time does not matter
    Play(60);
    EXPECT_NEAR(s.Record()->totalPlayTime - capped, 0.6, 1e-4);
}

// Play time reaches storage at each level's end and fail, on a pause and when the
// service goes with the application, also once the resolution has settled.
TEST_F(SystemServiceLevelTest, PlayTimeIsStoredAtEveryLevelEndFailPauseAndQuit) {
    Store("{\"testGroupAssigned\":true,\"urpDpi\":420.0,\"msaa\":4}");  // nothing left to tune
    SystemService& s = Started();
    const auto storedPlayTime = [] { return SaveData::FromJson(Stored()).totalPlayTime; };
    struct Moment {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Moment> moments = {
        {"level end", [&] { s.OnLevelEnd(); }},
        {"level fail", [&] { s.OnLevelFail(); }},
        {"pause",
         [&] {
             s.OnApplicationPause(true);
             s.OnApplicationPause(false);
         }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        s.OnLevelStart();
        Play(30, 0.016);
        // Read after the frames have run, so the growth checked below can come only from the write
        // made by the act itself.
        const double before = storedPlayTime();
        m.act();
        EXPECT_GT(storedPlayTime(), before);
        EXPECT_EQ(storedPlayTime(), s.Record()->totalPlayTime);
    }
    Play(30, 0.016);
    // Copied out because the service and its record go with the object on the next line.
    const double playTime = s.Record()->totalPlayTime;
    Engine::DestroyImmediate(s.gameObject());
    EXPECT_EQ(storedPlayTime(), playTime);
}

TEST_F(SystemServiceLevelTest, ALevelEndedInItsFirstFrameStillReportsAndSteps) {
    Store("{\"testGroupAssigned\":true,\"urpDpi\":250.0,\"msaa\":2}");
    SystemService& s = Started();
    s.OnLevelStart();
    wallNow += 100ms;
    s.OnLevelEnd();  // 0 frames: an infinite frame time, 0 frames per second
    EXPECT_TRUE(log().Contains(Engine::LogType::Log, "LevelEnd: t=0.100 avgFrameTime=inf"));
    EXPECT_EQ(Events("level_end").size(), 1u);
    // At 0 frames per second the quality steps down, from the stored msaa of 2 to 1.
    EXPECT_EQ(s.Record()->msaa, 1);
}

}  // namespace
