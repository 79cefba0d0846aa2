/*
 * Plays whole runs of the game inside the test process and checks what each leaves behind: exit
 * code, report, log, stored progress and pictures. A test fills the options with HeadlessAutoplay,
 * points them at folders under a TempFolder, builds a GameHost and calls Run, or Start, Frame and
 * Finish, then compares the host's report with the files on disk. Faults are planted first, by
 * editing a copy of the resources, damaging the store or locking it, because the host reads them
 * as it runs. Engine state such as the resource roots and Time belongs to the whole process, so
 * the tests also depend on each run ending properly.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "app/GameHost.h"
#include "app/Presenter.h"
#include "app/WindowPresenter.h"
#include "engine/core/Application.h"
#include "engine/core/LogCapture.h"
#include "engine/core/PreferenceStore.h"
#include "engine/gfx/PixelImage.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

using App::GameHost;
using AppTesting::HeadlessAutoplay;
using AppTesting::TempFolder;

namespace {

// A file that is absent or cut short makes parse throw, which gtest reports as a failure of the
// calling test, so callers get either a whole document or a failed test.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The game's resources copied to `to`, with one level file (under Levels/) changed.
void CopyResourcesChangingLevel(const std::filesystem::path& to, const char* file,
                                const std::function<void(nlohmann::ordered_json&)>& change) {
    // This copy does not overwrite: it throws if a file is already there. Each caller therefore
    // passes a folder name it has not used before.
    std::filesystem::copy(GameHost::DefaultResourceRoot(), to,
                          std::filesystem::copy_options::recursive);
    const auto levelFile = to / "Levels" / file;
    // ordered_json keeps the members in the order of the file, so apart from layout the rewritten
    // level differs from the shipped one only by what `change` did.
    nlohmann::ordered_json level = nlohmann::ordered_json::parse(std::ifstream(levelFile));
    change(level);
    // The stream is a temporary, closed at the end of the statement, so the whole file is on disk
    // before a host can read it.
    std::ofstream(levelFile) << level.dump(1);
}

// The report without its wall time: what must repeat between runs.
nlohmann::ordered_json Repeatable(const App::RunReport& report) {
    // ToJson gives a separate document, so erasing the member here leaves the host's own report as
    // it was.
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
    // A new data folder starts at level index 0, which is the tutorial; index 1 is Level01. The
    // tutorial has to be won here, while the second level may be lost, as the check on the next
    // run allows for.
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
    // The wall time covers the start as well, so it can't be the smaller of the two.
    EXPECT_GE(host.report().wallSeconds, host.startupSeconds());

    // The file holds exactly the report, in its documented shape.
    const nlohmann::json file = ReadJson(folder / "report.json");
    ASSERT_TRUE(file.contains("levels") && file.contains("wallSeconds"));
    // Exactly two members: `progressNotSaved` appears when saving failed, so a good run must not
    // have it.
    EXPECT_EQ(file.size(), 2u);
    ASSERT_EQ(file["levels"].size(), 2u);
    const auto& first = file["levels"][0];
    EXPECT_EQ(first.size(), 6u);
    EXPECT_EQ(first["levelIndex"], 0);
    EXPECT_EQ(first["template"], "Levels/1-tutorial");
    EXPECT_EQ(first["cleared"], true);
    EXPECT_EQ(first["turns"], levels[0].turns);
    EXPECT_EQ(first["frames"], levels[0].frames);
    // Compared with a tolerance, since the number has gone through text and back.
    EXPECT_NEAR(first["gameSeconds"].get<double>(), levels[0].gameSeconds, 1e-6);

    // The log and the store are in the data folder; a new run goes on from the levels won.
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / GameHost::LogFileName));
    // The same data folder with a new host: the stored progress is all that links the two runs.
    App::Options again = HeadlessAutoplay(folder / "data", 1);
    GameHost next(again);
    ASSERT_EQ(next.Run(), 0) << next.failure();
    ASSERT_EQ(next.report().levels.size(), 1u);
    // Only a win moves the count on. If both levels were won the next run starts at index 2; if
    // the second was lost it starts at index 1 and plays that level again.
    EXPECT_EQ(next.report().levels[0].levelIndex, levels[1].cleared == true ? 2 : 1);
}

TEST(GameHost, TheSameSeedAndOptionsGiveTheSameReport) {
    Engine::LogCapture quiet;
    // Two folders, because a second run in the first one's folder would go on from its progress
    // and play other levels.
    TempFolder a, b;
    GameHost first(HeadlessAutoplay(a / "data", 3, 7));
    GameHost second(HeadlessAutoplay(b / "data", 3, 7));
    ASSERT_EQ(first.Run(), 0) << first.failure();
    ASSERT_EQ(second.Run(), 0) << second.failure();
    ASSERT_EQ(first.report().levels.size(), 3u);
    // Comparing the dumped text checks the order of the members too, and a failure prints both
    // reports in full.
    EXPECT_EQ(Repeatable(first.report()).dump(), Repeatable(second.report()).dump());
}

// On the virtual clock the services time levels by the frames, not by the host's speed:
// a seed gives the same analytics (and so the same resolution tuning) on any machine.
TEST(GameHost, TheSameSeedGivesByteIdenticalAnalyticsApartFromDates) {
    Engine::LogCapture quiet;
    // Reads the whole file in binary, so no byte is altered on the way in, and puts a fixed mark
    // in place of each date and time. Those come from the real calendar and would differ between
    // any two runs; everything else has to match byte for byte.
    const auto analytics = [](const std::filesystem::path& dataDir) {
        std::ifstream in(dataDir / "analytics.jsonl", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // Matches a date and time down to whole seconds, with or without the Z. Static, so the
        // pattern is compiled once for both calls.
        static const std::regex date(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ?)");
        return std::regex_replace(text, date, "<date>");
    };
    TempFolder a, b;
    GameHost first(HeadlessAutoplay(a / "data", 3, 7));
    ASSERT_EQ(first.Run(), 0) << first.failure();
    GameHost second(HeadlessAutoplay(b / "data", 3, 7));
    ASSERT_EQ(second.Run(), 0) << second.failure();
    const std::string one = analytics(a / "data");
    // Two files that could not be read would both give empty text and compare equal. Finding a
    // level time first proves that there is something to compare.
    ASSERT_NE(one.find("\"level_time\""), std::string::npos) << one;
    EXPECT_EQ(one, analytics(b / "data"));
}

// Another process holds the store's write lock for the whole run: nothing can be saved.
// The run plays on through the levels by its own count, says so on the terminal and in
// its report, exits with its own code, and leaves the file as it was.
TEST(GameHost, AHeadlessRunThatCannotSaveItsProgressPlaysOnSaysSoAndExitsWithThree) {
    TempFolder folder;
    const auto data = folder / "data";
    // The store made next writes one value, so the database and its `prefs` table exist for the
    // insert below. It is a temporary and is gone before the second connection takes the lock.
    std::filesystem::create_directories(data);
    { Engine::PreferenceStore(data).SetInt("other", 1); }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((data / Engine::PreferenceStore::FileName).c_str(), &holder), SQLITE_OK);
    // SQLite locks belong to a connection, so a second one in this process shuts out the host just
    // as another process would. BEGIN IMMEDIATE takes the write lock at once, and with no COMMIT
    // it stays held until the ROLLBACK after the run. Other connections can still read meanwhile.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('held','int',1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    // Made after the store is set up, so that the exact count of errors below covers the run
    // alone.
    Engine::LogCapture log;
    App::Options options = HeadlessAutoplay(data, 3);
    options.reportPath = (folder / "report.json").string();
    GameHost host(options);
    EXPECT_EQ(host.Run(), GameHost::ProgressNotSavedExitCode) << host.failure();
    // Undoes the 'held' row and frees the lock, so the store opened below shows just what was
    // there before the run and whatever the run managed to write.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    const auto& levels = host.report().levels;
    // All three cycles are played. Had the loop read its place back from the store, it would have
    // found no progress and played the tutorial again.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].templatePath, "Levels/1-tutorial");
    EXPECT_EQ(levels[1].templatePath, "Levels/Level01") << "the loop goes by its own count";
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "inkblade: progress was not saved"));
    // Three cycles run without being able to save, yet the store's error is logged once and not
    // per attempt; the second error is the summary at the end.
    EXPECT_EQ(log.Count(Engine::LogType::Error), 2u) << "the store's error once, and the summary";
    const nlohmann::json report = ReadJson(options.reportPath);
    ASSERT_TRUE(report.contains("progressNotSaved"));
    // The report's text has to name the key that was lost, not just say that something was.
    EXPECT_NE(report["progressNotSaved"].get<std::string>().find("levelIndex"), std::string::npos);
    Engine::PreferenceStore store(data);
    // The default of -1 comes back only if the key is absent, so this shows that no level count
    // reached the file, while the value stored before the run is still there.
    EXPECT_EQ(store.GetInt("levelIndex", -1), -1);
    EXPECT_EQ(store.GetInt("other"), 1);
}

// A data folder damaged the ways a player's can be: a level count of the wrong type or at
// the largest int, a save record with one mistyped member and one number beyond a double,
// the temporary file of a write killed half way. The run plays on and keeps every good
// value.
TEST(GameHost, AHeadlessRunOnADamagedDataFolderPlaysOnAndKeepsEveryGoodValue) {
    // Two members are bad: `urpDpi` is 1e309, where a double ends near 1.8e308, and `msaa` is text
    // where a number belongs. The rest are good and mostly differ from what a fresh record would
    // plausibly hold, so a record thrown away as a whole would show up in the checks below.
    const std::string record =
        "{\"totalPlayTime\":99.5,\"vibrationEnabled\":false,\"soundEnabled\":false,"
        "\"testGroupAssigned\":true,\"reviewRequested\":true,\"testGroupValues\":[\"t_on\"],"
        "\"urpDpi\":1e309,\"msaa\":\"2\",\"interstitialCount\":3,\"rewardedCount\":1,"
        "\"bannerCount\":0,\"firstOpenTime\":\"2023-01-02T03:04:05Z\"}";
    struct Case {
        const char* name;
        // Puts the damaged level count into the store before the host opens it.
        std::function<void(Engine::PreferenceStore&)> storeIndex;
        int firstIndex;  // the level count the run starts from
    };
    const Case cases[] = {
        {"the count as text", [](Engine::PreferenceStore& s) { s.SetString("levelIndex", "5"); },
         5},
        {"the count at the largest int",
         [](Engine::PreferenceStore& s) {
             s.SetInt("levelIndex", std::numeric_limits<int>::max());
         },
         std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto data = folder / "data";
        std::filesystem::create_directories(data);
        {
            // The block closes this store before the run, so the host reads the values from disk
            // and meets no other open connection.
            Engine::PreferenceStore store(data);
            c.storeIndex(store);
            store.SetString("Vortil.HyperCasual.SystemService.SaveData", record);
            store.Save();
        }
        // The temporary file's name carries a process id, and the test needs one whose owner has
        // ended. The child leaves at once through _exit, which skips the exit handlers and
        // buffered output it inherited from the test, and waitpid reaps it so that it doesn't
        // linger as a zombie.
        const pid_t gone = fork();
        if (gone == 0) _exit(0);
        waitpid(gone, nullptr, 0);
        const auto stale =
            data / ("vortil_firebase_manager_cache.json." + std::to_string(gone) + "-0.tmp");
        std::ofstream(stale) << "{\"half";

        Engine::LogCapture log;
        GameHost host(HeadlessAutoplay(data, 2));
        ASSERT_EQ(host.Run(), 0) << host.failure();
        const auto& levels = host.report().levels;
        ASSERT_EQ(levels.size(), 2u);
        // A count stored as the text "5" is still read as 5, and the largest int is taken as it
        // stands: neither sends the player back to the first level.
        EXPECT_EQ(levels[0].levelIndex, c.firstIndex);
        EXPECT_FALSE(std::filesystem::exists(stale));
        EXPECT_EQ(log.Count(Engine::LogType::Exception), 0u);

        Engine::PreferenceStore store(data);
        int won = 0;
        // `cleared` is empty for a cycle that did not finish; value_or counts that as not won.
        for (const auto& l : levels) won += l.cleared.value_or(false) ? 1 : 0;
        const long long expected =
            std::min<long long>(c.firstIndex + won, std::numeric_limits<int>::max());
        EXPECT_EQ(store.GetInt("levelIndex", -1), expected);
        const auto saved =
            nlohmann::json::parse(store.GetString("Vortil.HyperCasual.SystemService.SaveData"));
        // More than the 99.5 s stored: the run adds its own play time to the old total instead of
        // starting again from zero.
        EXPECT_GT(saved["totalPlayTime"].get<double>(), 99.5);
        EXPECT_EQ(saved["vibrationEnabled"], false);
        EXPECT_EQ(saved["soundEnabled"], false);
        EXPECT_EQ(saved["reviewRequested"], true);
        EXPECT_EQ(saved["testGroupValues"], nlohmann::json::array({"t_on"}));
        // The run may add to this count but not lose the 3 already there, while the rewarded count
        // has to stay exactly 1.
        EXPECT_EQ(saved["interstitialCount"].get<int>() >= 3, true);
        EXPECT_EQ(saved["rewardedCount"], 1);
        EXPECT_EQ(saved["firstOpenTime"], "2023-01-02T03:04:05Z");
        // The number no double can hold has been replaced by a usable one. Which value is chosen
        // is left open; it only has to be a number above zero.
        EXPECT_TRUE(saved["urpDpi"].is_number() && saved["urpDpi"].get<double>() > 0)
            << saved.dump();
        // get<int> throws if the member is still text, so the record must have been written back
        // with a number, and one of the three sample counts accepted here.
        const int msaa = saved["msaa"].get<int>();
        EXPECT_TRUE(msaa == 1 || msaa == 2 || msaa == 4) << msaa;
        // Bad values inside a readable store must not leave behind a file with "damaged" in its
        // name.
        for (const auto& e : std::filesystem::directory_iterator(data))
            EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
    }
}

TEST(GameHost, AFrameLimitInTheMiddleOfALevelReportsThatCycleAsUnfinished) {
    Engine::LogCapture quiet;
    TempFolder folder;
    App::Options options = HeadlessAutoplay(folder / "data", 5);
    // Far too few frames for the five cycles asked, so the limit falls while the first level is
    // being played.
    options.frames = 30;
    options.reportPath = (folder / "report.json").string();
    GameHost host(options);
    // Reaching the frame limit is a normal end, not a failure.
    EXPECT_EQ(host.Run(), 0) << host.failure();
    ASSERT_EQ(host.report().levels.size(), 1u);
    const App::LevelRecord& level = host.report().levels[0];
    EXPECT_EQ(level.templatePath, "Levels/1-tutorial");
    // `cleared` has three states: true for won, false for lost and empty for not finished. The
    // report writes the empty one as null, as checked below.
    EXPECT_FALSE(level.cleared.has_value());
    EXPECT_GT(level.frames, 0);  // the frames it had when the run ended
    // The level's count is below the run's 30 because not every frame of the run belongs to the
    // level.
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
        // Left null, it asks for the file to be removed instead of edited.
        std::function<void(nlohmann::ordered_json& level)> change;
        const char* failure;  // part of the reason given: file, object, field and problem
    };
    // The return type is spelled out so that the caller gets a reference into the level. Without
    // it the lambda would return a copy, and the edits made through it would be lost. A level
    // without the node throws, so a renamed node can't quietly turn a case into a run of an
    // unchanged level.
    auto firstEnemy = [](nlohmann::ordered_json& level) -> nlohmann::ordered_json& {
        for (auto& child : level["children"])
            if (child["name"] == "Enemies") return child["children"][0];
        throw std::runtime_error("no enemies in the level");
    };
    // Sets the field on the first component of the level's root. The seconds are captured by
    // value, as the returned function runs long after this call is over.
    auto slowTime = [](double seconds) {
        return [seconds](nlohmann::ordered_json& level) {
            level["components"][0]["slowTime"] = seconds;
        };
    };
    // The coordinates are captured by value because they are gone once this returns; `firstEnemy`
    // can be held by reference, since it lives as long as the test.
    auto enemyAt = [&](double x, double z) {
        return [&, x, z](nlohmann::ordered_json& level) {
            firstEnemy(level)["position"] = {x, 1.0, z};
        };
    };
    // The values sit on either side of the float limit, about 3.4e38, to reach different checks.
    // 1e308 and 1e39 fit a double but no float and are refused for that. -1e38 and 1e38 do fit a
    // float, so they get through to the checks on the field's range and on the arena.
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
             // The new object is built from the old name and position before it replaces the node,
             // so everything else that made the node an enemy is dropped.
             enemy = {{"name", enemy["name"]}, {"position", enemy["position"]}};
         },
         "Levels/1-tutorial.json: Tutorial/Enemies: Level.enemyParent: the level has no enemy"},
        // The bundle's other levels are read once the first frame is shown, before the
        // second: the run still ends before anything of them plays.
        {"a bundle level", "Level05.json", slowTime(-1),
         "Levels/Level05.json: Level05: Level.slowTime: -1 is outside the range 0 to 10"},
        {"a bundle level missing", "Level07.json", nullptr,
         "Data/LevelBundle.json: LevelBundle.Levels[7]: no GameObjectTemplate at "
         "'Levels/Level07'"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new number for each case keeps both the resource copy and the data folder fresh: the
        // copy would throw on files already there, and old progress would change the level the run
        // starts from.
        const auto resources = folder / ("resources" + std::to_string(++n));
        if (c.change) {
            CopyResourcesChangingLevel(resources, c.file, c.change);
        } else {
            std::filesystem::copy(GameHost::DefaultResourceRoot(), resources,
                                  std::filesystem::copy_options::recursive);
            // The level goes but the bundle that lists it stays, so the error must name the
            // bundle's entry and the path it could not find.
            std::filesystem::remove(resources / "Levels" / c.file);
        }

        Engine::LogCapture log;
        App::Options options = HeadlessAutoplay(folder / ("data" + std::to_string(n)), 3);
        options.resourceDir = resources.string();
        options.reportPath = (folder / "report.json").string();
        GameHost host(options);
        EXPECT_EQ(host.Run(), 1);
        // The same reason has to reach both the host's failure text and the log.
        EXPECT_NE(host.failure().find(c.failure), std::string::npos) << host.failure();
        EXPECT_TRUE(log.Contains(c.failure));
        // Nothing of it was played: at most the first frame of the tutorial, unfinished.
        const nlohmann::json report = ReadJson(options.reportPath);
        // An empty list passes too: a tutorial refused as it loads need not leave a record, while
        // a fault in a bundle level is found only after the tutorial's first frame.
        for (const auto& level : report["levels"]) {
            EXPECT_EQ(level["levelIndex"], 0);
            EXPECT_TRUE(level["cleared"].is_null());
            EXPECT_LE(level["frames"], 1);
        }
    }
}

TEST(GameHost, WithAWindowARefusedLevelLeavesTheErrorScreenUpInsteadOfTheGame) {
    TempFolder folder;
    struct Case {
        const char* what;
        const char* file;
        std::function<void(nlohmann::ordered_json&)> change;
    } cases[] = {
        // Refused as the loop loads it: the game's scene is there and goes dark.
        {"the tutorial", "1-tutorial.json",
         [](nlohmann::ordered_json& level) { level["components"][0]["slowTime"] = -1; }},
        // Refused once the first frame is shown: the game's scene goes dark as well.
        {"a bundle level", "Level03.json",
         [](nlohmann::ordered_json& level) { level["components"][0]["slowTime"] = 11; }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto resources = folder / ("resources" + std::to_string(++n));
        CopyResourcesChangingLevel(resources, c.file, c.change);
        Engine::LogCapture log;
        App::Options options = HeadlessAutoplay(folder / ("data" + std::to_string(n)), 3);
        // HeadlessAutoplay sets up a run without a window; these two switch it to one that draws
        // into an offscreen window, which the presenter passed to the host below provides.
        options.headless = false;
        options.offscreen = true;  // offscreen, the screen stays up to the frame limit
        options.screenWidth = 270;
        options.screenHeight = 585;
        options.frames = 40;
        options.resourceDir = resources.string();
        options.screenshotPath = (folder / ("shot" + std::to_string(n) + ".png")).string();
        GameHost host(options, App::MakeWindowPresenter(options));
        EXPECT_EQ(host.Run(), 1);
        // Run also gives 1 where no window can be made, so the reason tells the two apart: only a
        // failure that names the changed field means the level was refused. The skip leaves the
        // whole test, the remaining case included.
        if (host.failure().find("slowTime") == std::string::npos)
            GTEST_SKIP() << "no offscreen window here: " << host.failure();
        std::ifstream in(options.screenshotPath, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        const std::string png((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        ASSERT_FALSE(png.empty()) << "no picture of the error screen";
        const Engine::PixelImage shot = Engine::DecodeImage(png.data(), png.size(), "shot");
        // The screen's dark red background, where the game shows its blue-grey ground.
        for (const auto& [x, y] : {std::pair{5, 5}, std::pair{shot.width / 2, shot.height - 10}}) {
            // One point near a corner and one near the middle of the opposite edge, so a screen
            // covering only part of the picture is noticed. Red must be more than twice green and
            // twice blue: (80, 20, 20) passes as 80 > 40, while a blue-grey such as (90, 95, 110)
            // fails as 90 < 190.
            const Engine::Color32 p = shot.Pixel(x, y);
            EXPECT_GT(p.r, 2 * p.g) << x << ", " << y;
            EXPECT_GT(p.r, 2 * p.b) << x << ", " << y;
        }
    }
}

TEST(GameHost, ARunThatCannotStartOrGoOnEndsWithExitCodeOne) {
    TempFolder folder;
    // This folder exists but holds nothing, unlike "missing", which is never made: the first gets
    // past the folder check and fails on the scene, the second fails on the folder itself.
    std::filesystem::create_directories(folder / "empty");
    std::ofstream(folder / "a-file") << "not a folder";
    // Resources with the tutorial taken out: the loop finds no level to load.
    const auto noTutorial = folder / "no-tutorial";
    std::filesystem::copy(GameHost::DefaultResourceRoot(), noTutorial,
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(noTutorial / "Levels" / "1-tutorial.json");

    struct Case {
        const char* what;
        // The paths are held as strings because they are put together from temporaries; a const
        // char* into one would dangle before the loop reads it.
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
    // In the last case the two texts differ: the host's failure says only that a game task failed,
    // and the log holds the task's own message with the level index.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::LogCapture log;
        App::Options options = HeadlessAutoplay(c.dataDir, 1);
        options.resourceDir = c.resources;
        options.reportPath = (folder / "report.json").string();
        // Every case writes to the same path. Taking the last report away first means that the
        // file found below was written by this run.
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

// Keeps the names of the screenshots asked for instead of drawing anything.
struct RecordingPresenter : App::Presenter {
    // Borrowed: the host owns the presenter, so the test keeps the list itself to read it after
    // the run. The list is declared before the host and so outlives it.
    std::vector<std::string>* names;
    explicit RecordingPresenter(std::vector<std::string>* n) : names(n) {}
    void Attach(Engine::World&) override {}
    // Returning true tells the host that the picture was saved, so the run goes on as if it had
    // been. Only the file name is kept, as the folder differs from run to run.
    bool SaveScreenshot(const std::filesystem::path& file) override {
        names->push_back(file.filename().string());
        return true;
    }
};

TEST(GameHost, ScreenshotsAreNamedByTheLevelNumberTheScreenShows) {
    Engine::LogCapture quiet;
    TempFolder folder;
    App::Options options = HeadlessAutoplay(folder / "data", 2);
    options.screenshotDir = (folder / "shots").string();
    std::vector<std::string> names;
    GameHost host(options, std::make_unique<RecordingPresenter>(&names));
    ASSERT_EQ(host.Run(), 0) << host.failure();
    // The leading number counts the cycles and the second is the level index plus one: index 0
    // gives "level-1". The comparison also fixes the order, waiting before winning in each level,
    // and needs both levels to be won.
    EXPECT_EQ(names, (std::vector<std::string>{"01-level-1-wait.png", "01-level-1-win.png",
                                               "02-level-2-wait.png", "02-level-2-win.png"}));
}

// Resources whose tutorial has `obstacle` (a template) at the hero's feet.
std::filesystem::path TutorialWithAtTheHero(const std::filesystem::path& folder,
                                            const std::string& obstacle) {
    const auto root = folder / "resources";
    std::filesystem::copy(GameHost::DefaultResourceRoot(), root,
                          std::filesystem::copy_options::recursive);
    const auto file = root / "Levels" / "1-tutorial.json";
    nlohmann::ordered_json level = nlohmann::ordered_json::parse(std::ifstream(file));
    for (auto& child : level["children"]) {
        // Replaces the whole list of obstacles, so the one placed at the hero is the only one left
        // under this node.
        if (child["name"] == "Obstacles")
            child["children"] = {
                {{"template", obstacle}, {"name", "AtTheHero"}, {"position", {0, 1.0, -4}}}};
    }
    std::ofstream(file) << level.dump(1);
    return root;
}

TEST(GameHost, EachLevelPlayedIsToldWithWhatKilledTheHero) {
    struct Case {
        const char* obstacle;
        App::Death death;
    } cases[] = {{"Prefabs/Barrel", App::Death::Barrel}, {"Prefabs/Bullet", App::Death::Bullet}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obstacle);
        Engine::LogCapture quiet;
        TempFolder folder;
        App::Options options = HeadlessAutoplay(folder / "data", 1);
        options.resourceDir = TutorialWithAtTheHero(folder.path(), c.obstacle).string();
        // Declared before the host because the callback writes to it by reference.
        std::vector<App::LevelRecord> told;
        GameHost host(options);
        host.SetOnLevelPlayed([&](const App::LevelRecord& l) { told.push_back(l); });
        // Losing is still a finished cycle, so the run ends with 0 although the hero died.
        ASSERT_EQ(host.Run(), 0) << host.failure();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].cleared, false);
        EXPECT_EQ(told[0].death, c.death);
        EXPECT_GT(told[0].playSeconds, 0);
        // The virtual clock gives 60 frames a second, so frames / 60 is the length of the whole
        // cycle. A cycle of 180 frames lasts 3 s, and the play time has to be less, since it stops
        // at the death while the fail screen runs on.
        EXPECT_LT(told[0].playSeconds, told[0].frames / 60.0);  // dead before the fail screen ended
    }
    // A cleared level tells no death.
    Engine::LogCapture quiet;
    TempFolder folder;
    std::vector<App::LevelRecord> told;
    GameHost host(HeadlessAutoplay(folder / "data", 1));
    host.SetOnLevelPlayed([&](const App::LevelRecord& l) { told.push_back(l); });
    ASSERT_EQ(host.Run(), 0) << host.failure();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].cleared, true);
    EXPECT_EQ(told[0].death, App::Death::None);
}

}  // namespace

TEST(GameHost, AHostDrivenFrameByFramePlaysAsRunDoes) {
    Engine::LogCapture quiet;
    TempFolder a, b;
    // The reference: the same seed and cycle count played in one call, in a folder of its own so
    // that neither run sees the other's progress.
    GameHost whole(HeadlessAutoplay(a / "data", 2, 5));
    ASSERT_EQ(whole.Run(), 0) << whole.failure();

    App::Options options = HeadlessAutoplay(b / "data", 2, 5);
    options.reportPath = (b / "report.json").string();
    GameHost stepped(options);
    ASSERT_TRUE(stepped.Start()) << stepped.failure();
    // A host starts once. The second call throws and must leave the run already started able to go
    // on.
    EXPECT_THROW(stepped.Start(), std::logic_error);
    long long frames = 0;
    while (stepped.Frame()) ++frames;
    EXPECT_FALSE(stepped.Frame());                              // over is over
    EXPECT_FALSE(std::filesystem::exists(options.reportPath));  // written by Finish only
    ASSERT_EQ(stepped.Finish(), 0) << stepped.failure();
    // Finish may be called again and gives the same exit code.
    EXPECT_EQ(stepped.Finish(), 0);

    ASSERT_EQ(stepped.report().levels.size(), 2u);
    EXPECT_EQ(Repeatable(stepped.report()).dump(), Repeatable(whole.report()).dump());
    long long playedFrames = 0;
    for (const auto& level : stepped.report().levels) playedFrames += level.frames;
    // The call to Frame that ends the run returns false and isn't counted by the loop, though it
    // may have stepped a last frame. If the levels had 100 frames in all, the loop may have
    // counted 99, and 99 + 1 still passes. More is fine, as frames can fall outside the levels.
    EXPECT_GE(frames + 1, playedFrames);
    EXPECT_TRUE(std::filesystem::exists(options.reportPath));
}

TEST(GameHost, AStartThatFailsEndsInFinishWithExitCodeOne) {
    Engine::LogCapture quiet;
    TempFolder folder;
    App::Options options = HeadlessAutoplay(folder / "data", 1);
    options.resourceDir = (folder / "missing").string();
    GameHost host(options);
    // After a failed start the caller may go on through the usual sequence: Frame says at once
    // that the run is over, and Finish gives the failing code with the reason still readable.
    EXPECT_FALSE(host.Start());
    EXPECT_FALSE(host.Frame());
    EXPECT_EQ(host.Finish(), 1);
    EXPECT_NE(host.failure().find("no resource folder"), std::string::npos);
}

// The scene is read on a worker while the start goes on: what its load finds still ends the
// start, told as before.
TEST(GameHost, AMissingOrBrokenSceneEndsTheStartAndSaysWhy) {
    struct Case {
        const char* name;
        const char* sceneText;  // null: no scene file
        const char* told;
    };
    for (const Case& c : {Case{"missing", nullptr, "no game scene at 'Scenes/Game'"},
                          Case{"broken", "{ \"objects\": [", "Scenes/Game.json"}}) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture quiet;
        TempFolder folder;
        App::Options options = HeadlessAutoplay(folder / "data", 1);
        const std::filesystem::path resources = folder / "resources";
        // The folder is made in both cases, so the check for the resource folder passes and the
        // scene alone is at fault.
        std::filesystem::create_directories(resources / "Scenes");
        if (c.sceneText) std::ofstream(resources / "Scenes/Game.json") << c.sceneText;
        options.resourceDir = resources.string();
        GameHost host(options);
        EXPECT_FALSE(host.Start());
        EXPECT_EQ(host.Finish(), 1);
        EXPECT_NE(host.failure().find(c.told), std::string::npos) << host.failure();
    }
}

TEST(GameHost, TheBuildsOwnResourcesComeWithItsVersionAndAnyOtherFolderStandsAlone) {
    Engine::LogCapture quiet;
    TempFolder folder;
    const std::filesystem::path link = folder / "build-resources";
    // The link has another path but leads to the build's own folder, and the copy has the same
    // contents in another place. The cases below show that it is the place that counts: the link
    // comes with the version, the copy doesn't.
    std::filesystem::create_directory_symlink(GameHost::DefaultResourceRoot(), link);
    const std::filesystem::path copy = folder / "copy";
    std::filesystem::copy(GameHost::DefaultResourceRoot(), copy,
                          std::filesystem::copy_options::recursive);
    // A root used for nothing else. Finding it again after each run proves that the host restored
    // the earlier roots instead of clearing them or leaving its own.
    const std::vector<std::string> before = {"unused-root"};
    Engine::Resources::SetRoots(before);

    struct Case {
        std::string resourceDir;
        bool hasVersion;
    };
    for (const Case& c : {Case{"", true}, Case{link.string(), true}, Case{copy.string(), false}}) {
        SCOPED_TRACE(c.resourceDir);
        App::Options options = HeadlessAutoplay(folder / "data", 1);
        options.resourceDir = c.resourceDir;
        GameHost host(options);
        ASSERT_TRUE(host.Start()) << host.failure();
        // Loaded between Start and Finish, while the run's own roots are in force.
        auto version = Engine::Resources::Load<Engine::TextAsset>("Vortil/buildVersion");
        EXPECT_EQ(version != nullptr, c.hasVersion);
        if (version) {
            EXPECT_EQ(version->text(), Engine::Application::version() + "\n");
        }
        host.Finish();
        EXPECT_EQ(Engine::Resources::Roots(), before) << "the run puts the roots back";
    }
}

TEST(GameHost, AHiddenRunStepsNothingAndCountsNoneOfTheTimeHidden) {
    Engine::LogCapture quiet;
    TempFolder folder;
    App::Options options = HeadlessAutoplay(folder / "data", 1);
    // Only a clock that follows real time could count the time hidden; the virtual one goes by
    // frames.
    options.clock = App::ClockMode::Real;
    GameHost host(options);
    ASSERT_TRUE(host.Start()) << host.failure();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.Frame());
    // Time is shared by the process, so the values are noted here and only the differences are
    // checked.
    const long long frames = Engine::Time::frameCount();
    const float unscaled = Engine::Time::unscaledTime();

    host.SetHidden(true);
    EXPECT_TRUE(host.hidden());
    // While hidden, Frame still returns true, since false would mean that the run is over, but the
    // frame count must not move.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(host.Frame());  // the run goes on, paused
    // Longer than the 1/3 s cap on a frame, so if hidden time were counted the first frame back
    // would take the full 0.33 s and break the 0.2 s limit below.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(Engine::Time::frameCount(), frames);

    host.SetHidden(false);
    ASSERT_TRUE(host.Frame());
    EXPECT_EQ(Engine::Time::frameCount(), frames + 1);
    // Without the skip the first frame back would take the capped 1/3 s.
    EXPECT_LT(Engine::Time::unscaledTime() - unscaled, 0.2f);
    host.Finish();
}

// A display paces the frames at its own steady step, a hair off 1/60 s or 1/30 s: every
// turn's slow-down must still end and the levels go on (at these two steps the last frame of
// a slow-down lands where its eased time scale has already rounded to 0).
TEST(GameHost, ARunPacedAtADisplaysSteadyStepPlaysItsLevelsToTheEnd) {
    // Reports the same step at each call without looking at the time or waiting, so the game sees
    // a perfectly even display while the test runs as fast as it can.
    class SteadyClock final : public Engine::Clock {
    public:
        explicit SteadyClock(double step) : step_(step) {}
        double Advance() override { return step_; }

    private:
        double step_;
    };
    Engine::LogCapture quiet;
    // 1/60 s is 0.0166667 and 1/30 s is 0.0333333, so these steps fall short by about 1.7 and 1.3
    // microseconds.
    for (const double step : {0.016665, 0.033332}) {
        SCOPED_TRACE(step);
        TempFolder folder;
        App::Options o = HeadlessAutoplay(folder / "data", 2);
        o.clock = App::ClockMode::Real;
        GameHost host(o);
        bool paced = false;
        host.SetAfterFrame([&](Engine::World& world) {
            // exchange returns the old flag and sets it, so the clock is replaced once, after the
            // first frame. The callback hands over the world, which takes ownership of the new
            // clock; the frames that follow all use the fixed step.
            if (!std::exchange(paced, true))
                world.ReplaceClock(std::make_unique<SteadyClock>(step));
        });
        ASSERT_EQ(host.Run(), 0) << host.failure();
        ASSERT_EQ(host.report().levels.size(), 2u);
        // This asks whether each `cleared` has a value, not whether it is true: a level may be won
        // or lost, but it must have ended.
        EXPECT_TRUE(host.report().levels[0].cleared && host.report().levels[1].cleared);
    }
}
