/*
 * Checks the text a run prints: one line per level, a closing summary, and a filter deciding which
 * log messages reach the terminal. The level lines and summaries are built from hand-made records,
 * with the summary adding up the same records that the lines describe one by one. The filter is
 * tested by creating it once before and once after a cache file exists, then giving both the same
 * messages.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AppTestSupport.h"
#include "app/TerminalOutput.h"

using namespace App;
using AppTesting::TempFolder;

namespace {

// The index counts from zero while the printed level counts from one, so index 3 appears as "Level
// 4".
LevelRecord Played(int index, bool cleared, int turns, double seconds, Death death = Death::None) {
    LevelRecord l;
    l.levelIndex = index;
    l.cleared = cleared;
    l.turns = turns;
    l.playSeconds = seconds;
    l.death = death;
    return l;
}

TEST(TerminalOutput, OneLinePerLevelWithTheNumberTheScreenShows) {
    struct Case {
        LevelRecord level;
        const char* line;
    };
    // Failed levels print neither turns nor time, and a failure without a known death has no
    // reason after it. Seconds are rounded, not cut: 0.96 shows as 1.0.
    const Case cases[] = {
        {Played(3, true, 2, 6.12), "Level 4 cleared in 2 turns, 6.1 s"},
        {Played(0, true, 1, 0.96), "Level 1 cleared in 1 turn, 1.0 s"},
        {Played(4, false, 3, 9, Death::Bullet), "Level 5 failed: hit by a bullet"},
        {Played(4, false, 1, 2, Death::Barrel), "Level 5 failed: caught by a barrel"},
        {Played(6, false, 0, 2), "Level 7 failed"},
        {Played(7, true, 1, 3), "Level 8 cleared in 1 turn, 3.0 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelLine(c.level), c.line);
    LevelRecord cut = Played(2, false, 1, 4);
    cut.cleared.reset();  // the run ended in the middle of it
    EXPECT_EQ(LevelLine(cut), "Level 3 not finished: the run ended during it");
}

TEST(TerminalOutput, TheSummaryCountsLevelsTurnsAndTime) {
    RunReport report;
    // Each entry counts as a level played, so the two tries at index 1 count twice. Play time is
    // 1.25 + 3.5 + 4.0 = 8.75 s, shown as 8.8.
    report.levels = {Played(0, true, 1, 1.25), Played(1, false, 2, 3.5, Death::Bullet),
                     Played(1, true, 3, 4.0)};
    report.wallSeconds = 2.04;
    EXPECT_EQ(RunSummary(report),
              "3 levels played: 2 cleared, 1 failed, 6 turns, 8.8 s of play, run in 2.0 s");
    report.levels.push_back(Played(2, false, 1, 1.0));
    // An empty cleared value is neither a win nor a failure, yet its turn and its second still
    // enter the totals.
    report.levels.back().cleared.reset();
    EXPECT_EQ(RunSummary(report), "4 levels played: 2 cleared, 1 failed, 1 not finished, 7 turns, "
                                  "9.8 s of play, run in 2.0 s");
    report.levels.resize(1);
    // 1.25 shows as 1.2 although 8.75 showed as 8.8: both are exact ties, and they round to the
    // even digit.
    EXPECT_EQ(RunSummary(report),
              "1 level played: 1 cleared, 0 failed, 1 turn, 1.2 s of play, run in 2.0 s");
}

TEST(TerminalOutput, TheQuietTerminalShowsWarningsAndErrorsButNotAFirstStartsMissingCache) {
    TempFolder data;
    const auto cache = data / "cache.json";
    const std::string missing = "cannot open " + cache.string() + ": No such file or directory";
    using Engine::LogType;
    // This must come before the file is written. The filter keeps what it found when it was made,
    // since it still hides the missing-file warning after the cache exists.
    const auto firstStart = QuietTerminal(cache);
    std::ofstream(cache) << "{}";
    const auto laterStart = QuietTerminal(cache);

    struct Case {
        Engine::LogMessage message;
        bool first, later;  // shown on a first start, on a later one
    } cases[] = {
        {{"TryChangeReso: 489.82", {}, LogType::Log}, false, false},
        {{"low on space", {}, LogType::Warning}, true, true},
        {{"cannot save", {}, LogType::Error}, true, true},
        {{"runtime_error: lost", {}, LogType::Exception}, true, true},
        {{missing, {}, LogType::Warning}, false, true},
        {{"cannot open " + cache.string() + ": Permission denied", {}, LogType::Warning},
         true,
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstStart(c.message), c.first) << c.message.message;
        EXPECT_EQ(laterStart(c.message), c.later) << c.message.message;
    }
}

}  // namespace
