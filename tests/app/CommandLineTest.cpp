#include <gtest/gtest.h>

#include "app/CommandLine.h"

using namespace App;

namespace {

TEST(CommandLine, ReadsAFullHeadlessRun) {
    auto r = ParseCommandLine({"--headless", "--autoplay", "--levels", "13", "--data-dir", "/tmp/x", "--seed", "42",
                               "--report", "r.json"});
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
        const char* mention;
    };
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
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << "args[0]=" << c.args[0] << " error=" << r.error;
    }
}

TEST(CommandLine, ReadsScreenSizeClockAndScreenshotOptions) {
    auto r = ParseCommandLine({"--offscreen", "--screen", "540x1170", "--dpi", "210", "--clock", "real", "--frames",
                               "5", "--screenshot", "out.png"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.screenWidth, 540);
    EXPECT_EQ(r.options.screenHeight, 1170);
    EXPECT_FLOAT_EQ(r.options.screenDpi, 210.f);
    EXPECT_EQ(r.options.clock, ClockMode::Real);  // asked for, so kept
    EXPECT_EQ(r.options.frames, 5);
    EXPECT_EQ(r.options.screenshotPath, "out.png");
}

TEST(CommandLine, ReadsTheResourceFolderAndRefusesAnEmptyOne) {
    auto r = ParseCommandLine({"--resources", "/opt/inkblade/resources"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.resourceDir, "/opt/inkblade/resources");
    EXPECT_EQ(ParseCommandLine({}).options.resourceDir, "");
    for (const auto& args : {std::vector<std::string>{"--resources"}, std::vector<std::string>{"--resources", ""}})
        EXPECT_NE(ParseCommandLine(args).error.find("--resources"), std::string::npos);
    EXPECT_NE(UsageText().find("--resources"), std::string::npos);
}

}  // namespace
