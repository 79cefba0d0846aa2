// A kill's hit-stop and shake: the stop holds the time scale near 0 for its real time and
// gives back what it found unless another hand changed the scale meanwhile; a shake moves
// the main camera and leaves it exactly where it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/HitStop.h"
#include "support/WorldFixture.h"

namespace {

class HitStopTest : public Testing::WorldFixture {};

TEST_F(HitStopTest, AStopHoldsTheScaleForItsRealTimeThenGivesBackWhatItFound) {
    struct Case {
        const char* name;
        float before;        // the scale when the stop begins
        float secondAfter;   // >= 0: a second stop begins three frames after the first
        float setMeanwhile;  // a scale someone else sets during the stop (<0: nobody)
        float heldFrames;    // frames later the stop must still hold (the first alone ends at 6)
        float after;         // the scale once the stop has ended
    };
    const Case cases[] = {
        {"one stop gives back full speed", 1.0f, -1, -1, 5, 1.0f},
        {"a second stop extends the first", 1.0f, 0.05f, -1, 4, 1.0f},
        {"a scale set meanwhile wins", 1.0f, -1, 0.3f, 0, 0.3f},
        {"slower than the stop already: left as it is", 0.02f, -1, -1, 0, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::GameObject& host = Create("level");
        auto& anchor = host.AddComponent<Game::HitStop>();
        Engine::Time::SetTimeScale(c.before);
        Game::HitStop::Begin(anchor, 0.1f);  // six frames of 1/60 s
        EXPECT_FLOAT_EQ(Engine::Time::timeScale(), std::min(c.before, Game::HitStop::Scale));
        if (c.secondAfter >= 0) {
            Frames(3);
            Game::HitStop::Begin(anchor, 0.1f);
        }
        if (c.setMeanwhile >= 0) {
            Frames(2);
            Engine::Time::SetTimeScale(c.setMeanwhile);
        }
        Frames(static_cast<int>(c.heldFrames));
        if (c.heldFrames > 0) {
            EXPECT_FLOAT_EQ(Engine::Time::timeScale(), Game::HitStop::Scale);
        }
        Frames(12);
        EXPECT_FLOAT_EQ(Engine::Time::timeScale(), c.after);
        EXPECT_FALSE(anchor.Active());
        Engine::DestroyImmediate(host);
    }
    Engine::Time::SetTimeScale(1);
}

TEST_F(HitStopTest, AShakeMovesTheMainCameraAndPutsItBackExactly) {
    Engine::GameObject& go = Create("camera");
    go.SetTag("MainCamera");
    go.AddComponent<Engine::Camera>();
    const Engine::Vector3 home(1.5f, 20.0f, -7.25f);
    go.transform().SetPosition(home);

    Game::CameraShake::Begin(0.2f, 0.2f);
    float largest = 0;
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        largest = std::max(largest, (go.transform().position() - home).magnitude());
    }
    EXPECT_GT(largest, 0.05f) << "the camera did not move";
    EXPECT_LE(largest, 0.2f * 1.5f) << "the shake went past its strength";
    Frames(20);
    const Engine::Vector3 back = go.transform().position();
    EXPECT_FLOAT_EQ(back.x, home.x);
    EXPECT_FLOAT_EQ(back.y, home.y);
    EXPECT_FLOAT_EQ(back.z, home.z);
}

}  // namespace
