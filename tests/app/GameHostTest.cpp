#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "app/GameHost.h"
#include "engine/core/LogCapture.h"
#include "engine/core/PreferenceStore.h"

using App::GameHost;
using AppTesting::HeadlessAutoplay;
using AppTesting::TempFolder;

namespace {

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The report without its wall time: what must repeat between runs.
nlohmann::ordered_json Repeatable(const App::RunReport& report) {
    nlohmann::ordered_json j = report.ToJson();
    j.erase("wallSeconds");
    return j;
}

TEST(GameHost, AHeadlessRunPlaysTheCyclesAskedWritesTheReportAndKeepsTheProgress) {
    Engine::LogCapture quiet;
    TempFolder folder;
    App::Options options = HeadlessAutoplay(folder / "data", 2);
    options.reportPath = (folder / "report.json").string();
    GameHost host(options);
    ASSERT_EQ(host.Run(), 0) << host.failure();

    const auto& levels = host.report().levels;
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].levelIndex, 0);
    EXPECT_EQ(levels[0].templatePath, "Levels/1-tutorial");
    EXPECT_TRUE(levels[0].cleared);
    EXPECT_EQ(levels[1].levelIndex, 1);
    EXPECT_EQ(levels[1].templatePath, "Levels/Level01");
    for (const auto& l : levels) {
        EXPECT_GE(l.turns, 1);
        EXPECT_GT(l.frames, 0);
        EXPECT_GT(l.gameSeconds, 0);
    }
    EXPECT_GT(host.startupSeconds(), 0);
    EXPECT_GE(host.report().wallSeconds, host.startupSeconds());

    // The file holds exactly the report, in its documented shape.
    const nlohmann::json file = ReadJson(folder / "report.json");
    ASSERT_TRUE(file.contains("levels") && file.contains("wallSeconds"));
    EXPECT_EQ(file.size(), 2u);
    ASSERT_EQ(file["levels"].size(), 2u);
    const auto& first = file["levels"][0];
    EXPECT_EQ(first.size(), 6u);
    EXPECT_EQ(first["levelIndex"], 0);
    EXPECT_EQ(first["template"], "Levels/1-tutorial");
    EXPECT_EQ(first["cleared"], true);
    EXPECT_EQ(first["turns"], levels[0].turns);
    EXPECT_EQ(first["frames"], levels[0].frames);
    EXPECT_NEAR(first["gameSeconds"].get<double>(), levels[0].gameSeconds, 1e-6);

    // The log and the store are in the data folder; a new run goes on from the levels won.
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / GameHost::LogFileName));
    App::Options again = HeadlessAutoplay(folder / "data", 1);
    GameHost next(again);
    ASSERT_EQ(next.Run(), 0) << next.failure();
    ASSERT_EQ(next.report().levels.size(), 1u);
    EXPECT_EQ(next.report().levels[0].levelIndex, levels[1].cleared ? 2 : 1);
}

TEST(GameHost, TheSameSeedAndOptionsGiveTheSameReport) {
    Engine::LogCapture quiet;
    TempFolder a, b;
    GameHost first(HeadlessAutoplay(a / "data", 3, 7));
    GameHost second(HeadlessAutoplay(b / "data", 3, 7));
    ASSERT_EQ(first.Run(), 0) << first.failure();
    ASSERT_EQ(second.Run(), 0) << second.failure();
    ASSERT_EQ(first.report().levels.size(), 3u);
    EXPECT_EQ(Repeatable(first.report()).dump(), Repeatable(second.report()).dump());
}

// On the virtual clock the services time levels by the frames, not by the host's speed:
// a seed gives the same analytics (and so the same resolution tuning) on any machine.
TEST(GameHost, TheSameSeedGivesByteIdenticalAnalyticsApartFromDates) {
    Engine::LogCapture quiet;
    const auto analytics = [](const std::filesystem::path& dataDir) {
        std::ifstream in(dataDir / "analytics.jsonl", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        static const std::regex date(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ?)");
        return std::regex_replace(text, date, "<date>");
    };
    TempFolder a, b;
    GameHost first(HeadlessAutoplay(a / "data", 3, 7));
    ASSERT_EQ(first.Run(), 0) << first.failure();
    GameHost second(HeadlessAutoplay(b / "data", 3, 7));
    ASSERT_EQ(second.Run(), 0) << second.failure();
    const std::string one = analytics(a / "data");
    ASSERT_NE(one.find("\"level_time\""), std::string::npos) << one;
    EXPECT_EQ(one, analytics(b / "data"));
}

TEST(GameHost, AFrameLimitEndsTheRunWithoutACycle) {
    Engine::LogCapture quiet;
    TempFolder folder;
    App::Options options = HeadlessAutoplay(folder / "data", 5);
    options.frames = 30;
    GameHost host(options);
    EXPECT_EQ(host.Run(), 0) << host.failure();
    EXPECT_TRUE(host.report().levels.empty());
}

TEST(GameHost, ARunThatCannotStartOrGoOnEndsWithExitCodeOne) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "empty");
    std::ofstream(folder / "a-file") << "not a folder";
    // Resources with the tutorial taken out: the loop finds no level to load.
    const auto noTutorial = folder / "no-tutorial";
    std::filesystem::copy(GameHost::DefaultResourceRoot(), noTutorial,
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(noTutorial / "Levels" / "1-tutorial.json");

    struct Case {
        const char* what;
        std::string resources;
        std::string dataDir;
        const char* failure;  // part of the reason given
        const char* logged;   // part of a logged error
    } cases[] = {
        {"a resource folder that is not there", (folder / "missing").string(),
         (folder / "d1").string(), "no resource folder", "no resource folder"},
        {"resources without the game scene", (folder / "empty").string(), (folder / "d2").string(),
         "no game scene at 'Scenes/Game'", "no game scene"},
        {"a data folder that is a file", "", (folder / "a-file").string(), "data folder",
         "data folder"},
        {"a level loop that finds no level", noTutorial.string(), (folder / "d3").string(),
         "a game task failed", "レベルがないよ!! LevelIndex0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::LogCapture log;
        App::Options options = HeadlessAutoplay(c.dataDir, 1);
        options.resourceDir = c.resources;
        options.reportPath = (folder / "report.json").string();
        std::filesystem::remove(options.reportPath);
        GameHost host(options);
        EXPECT_EQ(host.Run(), 1);
        EXPECT_NE(host.failure().find(c.failure), std::string::npos) << host.failure();
        EXPECT_TRUE(log.Contains(c.logged));
        // The report is written all the same, with the cycles that did finish.
        ASSERT_TRUE(std::filesystem::exists(options.reportPath));
        EXPECT_TRUE(ReadJson(options.reportPath)["levels"].empty());
    }
}

}  // namespace
