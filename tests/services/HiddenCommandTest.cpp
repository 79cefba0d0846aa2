#include <gtest/gtest.h>

#include <string>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "services/HiddenCommand.h"
#include "support/WorldFixture.h"

using Vortil::HiddenCommand;

namespace {

constexpr int Width = 1080;
constexpr int Height = 2340;

class HiddenCommandTest : public Testing::WorldFixture {
protected:
    HiddenCommandTest() { Engine::Screen::SetSize(Width, Height); }

    // The command with its password in place before it wakes, counting matches.
    HiddenCommand& MakeCommand(const std::string& password) {
        auto& go = Create("HiddenCommand");
        go.SetActive(false);
        auto& command = go.AddComponent<HiddenCommand>();
        command.password = password;
        command.onMatch = [this] { ++matches; };
        go.SetActive(true);
        return command;
    }

    void Tap(Engine::Vector2 p) {
        Engine::Input::InjectPress(p);
        Frames(1);
        Engine::Input::InjectRelease(p);
        Frames(1);
    }
    // Taps one cell per character: '1'..'9' at the cell's centre, 'R' on the right edge of
    // the bottom row, 'T' on the top edge of the left column.
    void TapCells(const std::string& keys) {
        for (char k : keys) {
            if (k == 'R') {
                Tap({Width, Height / 6.0f});
            } else if (k == 'T') {
                Tap({Width / 6.0f, Height});
            } else {
                const int cell = k - '1';
                Tap({(cell % 3 + 0.5f) * Width / 3, (cell / 3 + 0.5f) * Height / 3});
            }
        }
    }

    int matches = 0;
};

TEST_F(HiddenCommandTest, OnlyTheLastPressesInTheirOrderMakeTheCode) {
    struct Case {
        const char* taps;
        int matches;
    };
    const Case cases[] = {
        {"1379", 1},     {"51379", 1},  // an extra tap before the code does not matter
        {"13579", 0},                   // one between its digits does
        {"13R79", 1},                   // a tap on the right edge is off the grid and ignored
        {"1T379", 1},                   // so is one on the top edge
        {"9731", 0},                    // the digits in another order
        {"13791379", 2},                // each completion matches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        matches = 0;
        auto& command = MakeCommand("1379");
        TapCells(c.taps);
        EXPECT_EQ(c.matches, matches);
        Engine::DestroyImmediate(command.gameObject());
    }
}

TEST_F(HiddenCommandTest, AHeldPointerCountsOnceAndNeverShowsAsAHit) {
    auto& command = MakeCommand("11");
    const Engine::Vector2 cell1{100, 100};
    Engine::Input::InjectPress(cell1);
    Frames(5);
    EXPECT_EQ(" 1", command.Word());
    EXPECT_FALSE(Engine::EventSystem::current()->IsPointerOverGameObject());
    Engine::Input::InjectRelease(cell1);
    Frames(2);
    EXPECT_EQ(0, matches);
    TapCells("1");
    EXPECT_EQ(1, matches);
}

TEST_F(HiddenCommandTest, AnEmptyPasswordNeverMatches) {
    auto& command = MakeCommand("");
    EXPECT_EQ(std::string(9, ' '), command.password);
    TapCells("123456789");
    EXPECT_EQ("123456789", command.Word());
    EXPECT_EQ(0, matches);
}

TEST(HiddenCommandCells, TheGridIsNumberedLikeANumericKeypadAndTheFarEdgesAreOff) {
    struct Case {
        float x, y;
        char digit;
    };
    const Case cases[] = {
        {0, 0, '1'},       {359.9f, 0, '1'}, {360, 0, '2'},
        {1079, 0, '3'},    {0, 780, '4'},    {540, 1170, '5'},
        {1079, 1559, '6'}, {0, 2339, '7'},   {1079.9f, 2339.9f, '9'},
        {1080, 0, 0},      {0, 2340, 0},     {-0.5f, 100, 0},
        {100, -0.5f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.digit, HiddenCommand::CellDigit(c.x, c.y, Width, Height)) << c.x << ", " << c.y;
}

}  // namespace
