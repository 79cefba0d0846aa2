/*
 * Checks how fed pointer and touch events become the state that game code reads each frame. Feeds
 * enter through Input's Inject calls or directly through the InputSystem, wait until the next
 * frame, and are then read back through Input's static queries. Most tests therefore repeat one
 * cycle of feed, step a frame and compare, and every frame's expectation depends on the frames
 * before it. The last test adds the replay path, where outside feeds are shut out and an observer
 * watches what gets in.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

class InputTest : public Testing::WorldFixture {
protected:
    struct State {
        bool down, held, up;
        Vector2 position;
    };
    // Must be called after the frame has run, since feeds alone do not change these answers.
    static State Now() {
        const Vector3 p = Input::mousePosition();
        return {Input::GetMouseButtonDown(0),
                Input::GetMouseButton(0),
                Input::GetMouseButtonUp(0),
                {p.x, p.y}};
    }
    // Positions are compared exactly: fed coordinates are expected back unchanged. The frame
    // number only labels failures.
    static void ExpectState(const State& s, bool down, bool held, bool up, Vector2 position,
                            int frame) {
        EXPECT_EQ(s.down, down) << "frame " << frame;
        EXPECT_EQ(s.held, held) << "frame " << frame;
        EXPECT_EQ(s.up, up) << "frame " << frame;
        EXPECT_EQ(s.position, position) << "frame " << frame;
    }
};

TEST_F(InputTest, InjectedPressMoveAndReleaseGiveEachFramesState) {
    struct Row {
        std::function<void()> feed;  // before the frame
        bool down, held, up;
        Vector2 position;
    };
    // Rows run in sequence on one input state, so a row with an empty feed shows what carries
    // over: after the press, down drops while held stays, and after the release, up drops while
    // the position stays. Of two moves in one frame the last one counts.
    const std::vector<Row> rows = {
        {[] {}, false, false, false, {0, 0}},
        {[] {
             Input::InjectPress({100, 200});
         },
         true,
         true,
         false,
         {100, 200}},
        {[] {}, false, true, false, {100, 200}},
        {[] {
             Input::InjectMove({150, 260});
         },
         false,
         true,
         false,
         {150, 260}},
        {[] {
             Input::InjectMove({160, 270});
             Input::InjectMove({170, 280});
         },
         false,
         true,
         false,
         {170, 280}},
        {[] {
             Input::InjectRelease({175, 290});
         },
         false,
         false,
         true,
         {175, 290}},
        {[] {}, false, false, false, {175, 290}},
        {[] {
             Input::InjectMove({10, 20});
         },
         false,
         false,
         false,
         {10, 20}},  // hovering
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].feed();
        Frames(1);
        ExpectState(Now(), rows[i].down, rows[i].held, rows[i].up, rows[i].position,
                    static_cast<int>(i));
    }
    // Injected presses act as the mouse and never appear as touches.
    EXPECT_EQ(Input::touchCount(), 0);
}

// A frame takes at most one change of the button, so a quick tap is not lost. Frame 1 takes the
// press and the move and stops at the release, which frame 2 takes; the second press waits for
// frame 3. Moves do not end a frame's share, which is why frame 1 already reads (6, 6).
TEST_F(InputTest, APressAndReleaseBetweenTwoFramesShowOverTwoFrames) {
    Input::InjectPress({5, 5});
    Input::InjectMove({6, 6});
    Input::InjectRelease({7, 7});
    Input::InjectPress({8, 8});
    Frames(1);
    ExpectState(Now(), true, true, false, {6, 6}, 1);
    Frames(1);
    ExpectState(Now(), false, false, true, {7, 7}, 2);
    Frames(1);
    ExpectState(Now(), true, true, false, {8, 8}, 3);
    Frames(1);
    ExpectState(Now(), false, true, false, {8, 8}, 4);
}

TEST_F(InputTest, TheFirstTouchDrivesThePointerAndFurtherTouchesAreKept) {
    InputSystem& input = Input::system();
    input.FeedTouchDown(7, {10, 10});
    Frames(1);
    ExpectState(Now(), true, true, false, {10, 10}, 1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Began);
    EXPECT_EQ(input.primaryFingerId(), 7);

    // The second finger lands far away, so the pointer would visibly jump if it followed that
    // finger.
    input.FeedTouchDown(9, {500, 500});
    input.FeedTouchMove(7, {20, 30});
    Frames(1);
    ExpectState(Now(), false, true, false, {20, 30}, 2);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Moved);
    // The change since the previous frame: (20 - 10, 30 - 10) = (10, 20).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 20));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 9);
    EXPECT_EQ(Input::GetTouch(1).phase, Touch::Phase::Began);

    // The first finger lifts: the pointer is released; the second finger does not take over.
    input.FeedTouchUp(7, {25, 35});
    input.FeedTouchMove(9, {510, 500});
    Frames(1);
    ExpectState(Now(), false, false, true, {25, 35}, 3);
    // A lifted finger keeps its slot for the frame that reports Ended, so finger 9 is still at
    // index 1 here.
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, Touch::Phase::Moved);
    // No finger is primary now, although finger 9 is still down.
    EXPECT_EQ(input.primaryFingerId(), -1);

    // The ended touch is dropped and finger 9 moves to index 0. Touch indices shift between
    // frames, so a finger must be followed by its fingerId.
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 9);
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Stationary);
    ExpectState(Now(), false, false, false, {25, 35}, 4);

    // Like a lifted finger, a cancelled one is reported for one frame and then removed.
    input.FeedTouchCancel(9);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, Touch::Phase::Canceled);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, OtherMouseButtonsAreTheirOwn) {
    InputSystem& input = Input::system();
    input.FeedMouseButton(1, true, {3, 4});
    input.FeedMouseButton(5, true, {3, 4});  // no such button: ignored
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Asking for a button that does not exist answers false rather than throwing.
    EXPECT_FALSE(Input::GetMouseButton(5));
    input.FeedMouseButton(1, false, {3, 4});
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
}

}  // namespace

namespace {

TEST_F(InputTest, AReplayFeedsPastIgnoredOutsideFeedsAndAnObserverSeesEveryFeed) {
    InputSystem& input = Input::system();
    std::vector<InputSystem::Event::Kind> seen;
    input.SetFeedObserver([&](const InputSystem::Event& e) { seen.push_back(e.kind); });
    // From here only FeedReplayed gets through; the injected press below is dropped, not held back
    // for later.
    input.SetOutsideFeedsIgnored(true);
    Input::InjectPress({5, 5});  // a player's finger during a replay: ignored
    input.FeedReplayed({InputSystem::Event::Kind::ButtonDown, 0, {30, 40}});
    world().Step();
    ExpectState(Now(), true, true, false, {30, 40}, 1);
    input.SetOutsideFeedsIgnored(false);
    // With outside feeds let in again, an ordinary release ends the press that the replay began.
    Input::InjectRelease({31, 41});
    world().Step();
    ExpectState(Now(), false, false, true, {31, 41}, 2);
    // A single ButtonDown shows that the ignored press never reached the observer, while the
    // replayed one did.
    EXPECT_EQ(seen, (std::vector<InputSystem::Event::Kind>{InputSystem::Event::Kind::ButtonDown,
                                                           InputSystem::Event::Kind::ButtonUp}));
}

}  // namespace
