/*
 * Checks how command-line arguments become run options: defaults, value checks, combinations that
 * exclude or require each other, and the step that makes relative paths absolute. The parser
 * returns options together with an error text, and an empty error means success, so tests check
 * the error before they trust the options. Refusals are matched by a fragment of the message,
 * which leaves the rest of its wording free.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/CommandLine.h"

using namespace App;

namespace {

TEST(CommandLine, ReadsAFullHeadlessRun) {
    // No --clock is given, so the virtual clock checked below follows from --headless alone.
    auto r = ParseCommandLine({"--headless", "--autoplay", "--levels", "13", "--data-dir", "/tmp/x",
                               "--seed", "42", "--report", "r.json"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.levels, 13);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.reportPath, "r.json");
    EXPECT_EQ(r.options.clock, ClockMode::Virtual);  // headless runs repeat exactly
}

TEST(CommandLine, AWindowedRunDefaultsToTheRealClock) {
    auto r = ParseCommandLine({});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.clock, ClockMode::Real);
    EXPECT_EQ(r.options.screenWidth, 1080);
    EXPECT_EQ(r.options.screenHeight, 2340);
}

TEST(CommandLine, RefusesUnknownOptionsAndBadValuesNamingThem) {
    struct Case {
        std::vector<std::string> args;
        // A fragment the error must contain: the option at fault, its quoted value, or the words
        // for a conflict.
        const char* mention;
    };
    // The cases cover missing values, values out of range or only partly numeric such as "3x", and
    // options that need or exclude another one. A screenshot, for instance, is refused in a
    // headless run with a message that points to --offscreen.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--levels"}, "--levels"},
        {{"--levels", "0"}, "'0'"},
        {{"--levels", "3x"}, "'3x'"},
        {{"--seed", "-1"}, "--seed"},
        {{"--screen", "1080"}, "--screen"},
        {{"--screen", "10x10"}, "--screen"},
        {{"--dpi", "nan"}, "--dpi"},
        {{"--clock", "fast"}, "'fast'"},
        {{"--frame-step", "0"}, "--frame-step"},
        {{"--headless", "--offscreen"}, "exclude"},
        {{"--headless", "--screenshot", "a.png"}, "--offscreen"},
        {{"--offscreen", "--screenshots", "dir"}, "--autoplay"},
        {{"--record-states"}, "--record"},
        {{"--replay-speed", "2"}, "works with --replay"},
        {{"--replay", "r.jsonl", "--replay-speed", "0"}, "--replay-speed"},
        {{"--replay", "r.jsonl", "--record", "s.jsonl"}, "exclude"},
        {{"--replay", "r.jsonl", "--seed", "4"}, "--seed comes from the replay"},
        {{"--replay", "r.jsonl", "--autoplay"}, "--autoplay comes from the replay"},
        {{"--replay", "r.jsonl", "--window", "--offscreen"}, "--window excludes"},
        {{"--window"}, "works with --replay"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.mention), std::string::npos)
            << "args[0]=" << c.args[0] << " error=" << r.error;
    }
}

TEST(CommandLine, ReadsScreenSizeClockAndScreenshotOptions) {
    // --screenshot is accepted here because the run is offscreen; with --headless it is refused.
    auto r = ParseCommandLine({"--offscreen", "--screen", "540x1170", "--dpi", "210", "--clock",
                               "real", "--frames", "5", "--screenshot", "out.png", "--timings"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.timings);
    EXPECT_FALSE(ParseCommandLine({}).options.timings);
    EXPECT_EQ(r.options.screenWidth, 540);
    EXPECT_EQ(r.options.screenHeight, 1170);
    EXPECT_FLOAT_EQ(r.options.screenDpi, 210.f);
    EXPECT_EQ(r.options.clock, ClockMode::Real);  // asked for, so kept
    EXPECT_EQ(r.options.frames, 5);
    EXPECT_EQ(r.options.screenshotPath, "out.png");
}

TEST(CommandLine, AReplayPlaysHeadlessUnlessWatchedAndAWindowKeepsTheRecordedPace) {
    struct Case {
        std::vector<std::string> args;
        bool headless, offscreen;
        // Empty when no pace was set, which differs from 1.0, the recorded pace that --window
        // brings by default.
        std::optional<double> speed;
    };
    // A replay turns headless on by itself unless --window or --offscreen is given. The last case
    // also shows that --screenshots needs no --autoplay in a replay, though it does in an ordinary
    // offscreen run.
    const Case cases[] = {
        {{"--replay", "r.jsonl"}, true, false, {}},
        {{"--replay", "r.jsonl", "--replay-speed", "4"}, true, false, 4.0},
        {{"--replay", "r.jsonl", "--window"}, false, false, 1.0},
        {{"--replay", "r.jsonl", "--offscreen", "--screenshots", "dir"}, false, true, {}},
    };
    for (const Case& c : cases) {
        const auto r = ParseCommandLine(c.args);
        ASSERT_EQ(r.error, "") << c.args.back();
        EXPECT_EQ(r.options.replayPath, "r.jsonl");
        EXPECT_EQ(r.options.headless, c.headless) << c.args.back();
        EXPECT_EQ(r.options.offscreen, c.offscreen) << c.args.back();
        EXPECT_EQ(r.options.replaySpeed, c.speed) << c.args.back();
    }
    // --record-states is valid only beside --record, as the refusals above show.
    const auto rec = ParseCommandLine({"--record", "r.jsonl", "--record-states", "--autoplay"});
    ASSERT_EQ(rec.error, "");
    EXPECT_EQ(rec.options.recordPath, "r.jsonl");
    EXPECT_TRUE(rec.options.recordStates);
}

TEST(CommandLine, ReadsTheResourceFolderAndRefusesAnEmptyOne) {
    auto r = ParseCommandLine({"--resources", "/opt/inkblade/resources"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.resourceDir, "/opt/inkblade/resources");
    // An empty folder in the options means that none was given, so an empty value on the command
    // line is refused rather than read as the default.
    EXPECT_EQ(ParseCommandLine({}).options.resourceDir, "");
    for (const auto& args :
         {std::vector<std::string>{"--resources"}, std::vector<std::string>{"--resources", ""}})
        EXPECT_NE(ParseCommandLine(args).error.find("--resources"), std::string::npos);
    EXPECT_NE(UsageText().find("--resources"), std::string::npos);
}

TEST(CommandLine, AnOptionThatTakesAValueRefusesAnotherOptionInItsPlace) {
    struct Case {
        std::vector<std::string> args;
        const char* mention;
    };
    // Without this check "--data-dir --autoplay" would use "--autoplay" as the folder name and
    // silently lose the option. The short form -h counts as an option too.
    const Case cases[] = {
        {{"--data-dir", "--autoplay"}, "--data-dir needs a folder, not the option '--autoplay'"},
        {{"--report", "--headless", "--autoplay"}, "not the option '--headless'"},
        {{"--resources", "--verbose"}, "not the option '--verbose'"},
        {{"--screenshot", "-h"}, "not the option '-h'"},
        {{"--levels", "--seed", "3"}, "--levels needs a number, not the option '--seed'"},
        {{"--clock", "--headless"}, "not the option '--headless'"},
    };
    for (const Case& c : cases) {
        const auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << c.args[0] << ": " << r.error;
    }
    // A value that only starts with a dash is still a value, judged as one.
    EXPECT_EQ(ParseCommandLine({"--data-dir", "-saves"}).options.dataDir, "-saves");
    // "-3" gets past the option check and is then refused as a number, so the message quotes it as
    // a bad value.
    EXPECT_NE(ParseCommandLine({"--levels", "-3"}).error.find("'-3'"), std::string::npos);
}

TEST(CommandLine, AResetOfProgressGoesWithTheDataFolderAndVerboseOnly) {
    auto r = ParseCommandLine({"--reset-progress", "--data-dir", "/tmp/saves", "--verbose"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.resetProgress);
    EXPECT_TRUE(r.options.verbose);
    EXPECT_EQ(r.options.dataDir, "/tmp/saves");
    // The error has to name the option that can't go with the reset.
    for (const auto& other : {"--autoplay", "--headless"}) {
        r = ParseCommandLine({"--reset-progress", other});
        EXPECT_NE(r.error.find(other), std::string::npos) << r.error;
    }
    // Here the other option comes first, so the conflict must be found in either order.
    EXPECT_NE(ParseCommandLine({"--levels", "2", "--reset-progress"}).error.find("'--levels'"),
              std::string::npos);
    EXPECT_FALSE(ParseCommandLine({}).options.verbose);
}

TEST(CommandLine, RelativePathsAreTakenFromWhereTheCommandWasRun) {
    // --autoplay is there because --screenshots requires it in an offscreen or windowed run alike;
    // the paths themselves don't depend on it.
    auto r = ParseCommandLine({"--data-dir", "saves", "--resources", "/opt/res", "--report",
                               "../out/r.json", "--screenshots", "./shots", "--screenshot", "a.png",
                               "--autoplay"});
    ASSERT_EQ(r.error, "");
    // Paths are joined to the given folder and then normalized: "../out/r.json" from
    // /home/ann/games drops "games" and becomes /home/ann/out/r.json, and the "./" of "./shots"
    // disappears.
    MakePathsAbsolute(r.options, "/home/ann/games");
    EXPECT_EQ(r.options.dataDir, "/home/ann/games/saves");
    EXPECT_EQ(r.options.resourceDir, "/opt/res");  // already absolute
    EXPECT_EQ(r.options.reportPath, "/home/ann/out/r.json");
    EXPECT_EQ(r.options.screenshotDir, "/home/ann/games/shots");
    EXPECT_EQ(r.options.screenshotPath, "/home/ann/games/a.png");

    // Empty paths must stay empty. Joining one to the base would give the base folder itself,
    // which would then look like a path the user had chosen.
    Options none;
    MakePathsAbsolute(none, "/home/ann");
    EXPECT_EQ(none.dataDir, "");  // not given: the defaults still decide
    EXPECT_EQ(none.reportPath, "");
}

}  // namespace
