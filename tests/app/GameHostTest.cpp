#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <stdexcept>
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
    EXPECT_EQ(levels[0].cleared, true);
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
    EXPECT_EQ(next.report().levels[0].levelIndex, levels[1].cleared == true ? 2 : 1);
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

TEST(GameHost, AFrameLimitInTheMiddleOfALevelReportsThatCycleAsUnfinished) {
    Engine::LogCapture quiet;
    TempFolder folder;
    App::Options options = HeadlessAutoplay(folder / "data", 5);
    options.frames = 30;
    options.reportPath = (folder / "report.json").string();
    GameHost host(options);
    EXPECT_EQ(host.Run(), 0) << host.failure();
    ASSERT_EQ(host.report().levels.size(), 1u);
    const App::LevelRecord& level = host.report().levels[0];
    EXPECT_EQ(level.templatePath, "Levels/1-tutorial");
    EXPECT_FALSE(level.cleared.has_value());
    EXPECT_GT(level.frames, 0);  // the frames it had when the run ended
    EXPECT_LT(level.frames, 30);
    const nlohmann::json file = ReadJson(options.reportPath);
    ASSERT_EQ(file["levels"].size(), 1u);
    EXPECT_TRUE(file["levels"][0]["cleared"].is_null());
    EXPECT_EQ(file["levels"][0]["frames"], level.frames);
}

TEST(GameHost, ALevelThatCouldNeverEndIsRefusedAsItLoadsAndTheRunSaysWhich) {
    TempFolder folder;
    struct Case {
        const char* what;
        const char* file;  // the level changed, under Levels/
        std::function<void(nlohmann::ordered_json& level)> change;
        const char* failure;  // part of the reason given: file, object, field and problem
    };
    auto firstEnemy = [](nlohmann::ordered_json& level) -> nlohmann::ordered_json& {
        for (auto& child : level["children"])
            if (child["name"] == "Enemies") return child["children"][0];
        throw std::runtime_error("no enemies in the level");
    };
    auto slowTime = [](double seconds) {
        return [seconds](nlohmann::ordered_json& level) {
            level["components"][0]["slowTime"] = seconds;
        };
    };
    auto enemyAt = [&](double x, double z) {
        return [&, x, z](nlohmann::ordered_json& level) {
            firstEnemy(level)["position"] = {x, 1.0, z};
        };
    };
    const Case cases[] = {
        {"a slow-down that never ends", "1-tutorial.json", slowTime(1e308),
         "Levels/1-tutorial.json: Tutorial: Level.slowTime: 1e+308 is beyond the range of a float"},
        {"a slow-down of negative length", "1-tutorial.json", slowTime(-1e38),
         "Levels/1-tutorial.json: Tutorial: Level.slowTime: -1e+38 is outside the range 0 to 10"},
        {"an enemy far out", "1-tutorial.json", enemyAt(1e38, 1e38),
         "Levels/1-tutorial.json: Tutorial/Enemies/Enemy1: position: (1e+38, 1, 1e+38) is off "
         "the arena"},
        {"an enemy beyond a float", "1-tutorial.json", enemyAt(1e39, 0),
         "Levels/1-tutorial.json: Tutorial/Enemies/Enemy1: position: 1e+39 is beyond the range "
         "of a float"},
        {"no enemy to kill", "1-tutorial.json",
         [&](nlohmann::ordered_json& level) {
             // The enemy node keeps its child (the ground's layout names it), but it is no enemy.
             nlohmann::ordered_json& enemy = firstEnemy(level);
             enemy = {{"name", enemy["name"]}, {"position", enemy["position"]}};
         },
         "Levels/1-tutorial.json: Tutorial/Enemies: Level.enemyParent: the level has no enemy"},
        // The bundle's levels are read with the game scene, before anything plays.
        {"a bundle level", "Level05.json", slowTime(-1),
         "Levels/Level05.json: Level05: Level.slowTime: -1 is outside the range 0 to 10"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto resources = folder / ("resources" + std::to_string(++n));
        std::filesystem::copy(GameHost::DefaultResourceRoot(), resources,
                              std::filesystem::copy_options::recursive);
        const auto levelFile = resources / "Levels" / c.file;
        nlohmann::ordered_json level = nlohmann::ordered_json::parse(std::ifstream(levelFile));
        c.change(level);
        std::ofstream(levelFile) << level.dump(1);

        Engine::LogCapture log;
        App::Options options = HeadlessAutoplay(folder / ("data" + std::to_string(n)), 3);
        options.resourceDir = resources.string();
        options.reportPath = (folder / "report.json").string();
        GameHost host(options);
        EXPECT_EQ(host.Run(), 1);
        EXPECT_NE(host.failure().find(c.failure), std::string::npos) << host.failure();
        EXPECT_TRUE(log.Contains(c.failure));
        // Nothing of it was played.
        EXPECT_TRUE(ReadJson(options.reportPath)["levels"].empty());
    }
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
