/*
 * Records runs of the game, plays them back and checks that the playback either agrees in full or
 * fails with a message precise enough to find the cause. One recording is made for the whole
 * suite; tests replay it as it is, disturb the world during playback, or write altered copies
 * beside it. Tests that need another clock, screen or starting progress record their own run in a
 * folder of their own. A replay's exit code tells agreement (0) from a state that differs and from
 * a file that is refused, and the failure text is matched for the frame, field or line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "app/GameHost.h"
#include "app/ReplayFile.h"
#include "app/WindowPresenter.h"
#include "engine/core/LogCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/Enemy.h"

using App::GameHost;
using AppTesting::HeadlessAutoplay;
using AppTesting::TempFolder;

namespace {

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
}

// Wall time differs between any two runs, so it is taken out before reports are compared;
// everything left must be equal.
nlohmann::ordered_json Repeatable(const App::RunReport& report) {
    nlohmann::ordered_json j = report.ToJson();
    j.erase("wallSeconds");
    return j;
}

// Only the file and the headless mode are set. Level count, autoplay and data folder are not
// passed, so a test that gets the recorded report back shows that the recording was enough.
App::Options ReplayOf(const std::filesystem::path& file) {
    App::Options o;
    o.replayPath = file.string();
    o.headless = true;
    return o;
}

// The first frame at or after `frame` with a recorded hash.
long long FirstHashFrom(const App::Replay& replay, long long frame) {
    // Taking the first match relies on the hashes being in frame order. With hashes at frames 10
    // and 20, frame 10 gives 10, frame 11 gives 20 and frame 21 gives -1.
    for (const App::ReplayHash& h : replay.hashes)
        if (h.frame >= frame) return h.frame;
    return -1;
}

// One headless self-played run of the tutorial and the first bundle level, recorded
// with the full states, shared by the tests that read or damage it.
class ReplayTest : public ::testing::Test {
protected:
    // GoogleTest calls this once before the suite's first test, so the tests share the cost of a
    // single recorded run.
    static void SetUpTestSuite() {
        // The fixture's quiet_ lives only as long as a test's fixture object, so the recording
        // made before them needs its own capture.
        Engine::LogCapture quiet;
        folder_ = new TempFolder;
        App::Options o = HeadlessAutoplay(*folder_ / "data", 2);
        o.recordPath = Recording().string();
        o.recordStates = true;
        GameHost host(o);
        ASSERT_EQ(host.Run(), 0) << host.failure();
        // The report is copied because the host that owns it ends with this function.
        report_ = new App::RunReport(host.report());
    }
    static void TearDownTestSuite() {
        delete report_;
        delete folder_;
    }
    static std::filesystem::path Recording() { return *folder_ / "run.jsonl"; }
    static const App::RunReport& RecordedReport() { return *report_; }
    // The folder is shared with the recording, so a scratch file must not be called run.jsonl, or
    // the tests after it would read the altered copy.
    std::filesystem::path Scratch(const std::string& name) const { return *folder_ / name; }

    Engine::LogCapture quiet_;

private:
    // Static because GoogleTest builds a new fixture object for each test, while the recording has
    // to outlast them all.
    static TempFolder* folder_;
    static App::RunReport* report_;
};

TempFolder* ReplayTest::folder_ = nullptr;
App::RunReport* ReplayTest::report_ = nullptr;

TEST_F(ReplayTest, AHeadlessRecordingReplaysWithEveryHashAgreeingAndTheSameReport) {
    const App::Replay replay = App::ReadReplay(Recording());
    EXPECT_TRUE(replay.header.autoplay);
    EXPECT_FALSE(replay.header.levelIndex.has_value()) << "a first start has no stored level";
    // Enough hashes to make agreement meaningful, and to cover the nudge test below, which starts
    // from the sixth.
    EXPECT_GT(replay.hashes.size(), 20u);
    EXPECT_FALSE(replay.inputs.empty());

    GameHost host(ReplayOf(Recording()));
    ASSERT_EQ(host.Run(), 0) << host.failure();
    EXPECT_EQ(Repeatable(host.report()), Repeatable(RecordedReport()));
}

TEST_F(ReplayTest, AReplayStartsFromTheProgressTheRecordingStartedFrom) {
    // A second recording made in the folder the first run left at level 2.
    TempFolder folder;
    App::Options o = HeadlessAutoplay(folder / "data", 1);
    {
        // The first host is destroyed at the end of this block, before a second one opens the same
        // data folder.
        GameHost first(o);
        ASSERT_EQ(first.Run(), 0) << first.failure();
    }
    o.recordPath = (folder / "later.jsonl").string();
    GameHost later(o);
    ASSERT_EQ(later.Run(), 0) << later.failure();
    // Shows that the second run really began from stored progress; had it begun afresh, the replay
    // below would prove nothing about the starting level.
    ASSERT_EQ(later.report().levels.at(0).levelIndex, 1);

    GameHost replay(ReplayOf(folder / "later.jsonl"));
    ASSERT_EQ(replay.Run(), 0) << replay.failure();
    EXPECT_EQ(Repeatable(replay.report()), Repeatable(later.report()));
}

TEST_F(ReplayTest, AnOffscreenRecordingReplaysOffscreenAndHeadless) {
    TempFolder folder;
    App::Options o = HeadlessAutoplay(folder / "data", 1);
    o.headless = false;
    o.offscreen = true;
    o.screenWidth = 270;
    o.screenHeight = 585;
    o.screenDpi = 105;
    // Without a level limit the run ends by its frame count alone.
    o.levels.reset();
    o.frames = 240;  // drawing is slow on a software renderer
    o.recordPath = (folder / "offscreen.jsonl").string();
    GameHost recorded(o, App::MakeWindowPresenter(o));
    const int code = recorded.Run();
    // Only a failure that mentions GL skips the test; any other still fails at the assertion
    // below.
    if (code != 0 && recorded.failure().find("GL") != std::string::npos)
        GTEST_SKIP() << "no GL context on this machine: " << recorded.failure();
    ASSERT_EQ(code, 0) << recorded.failure();

    App::Options watch = ReplayOf(folder / "offscreen.jsonl");
    watch.headless = false;
    watch.offscreen = true;
    GameHost offscreen(watch, App::MakeWindowPresenter(watch));
    ASSERT_EQ(offscreen.Run(), 0) << offscreen.failure();
    EXPECT_EQ(Repeatable(offscreen.report()), Repeatable(recorded.report()));

    // The same file is played once more with no presenter, so the outcome may not depend on
    // whether anything is drawn.
    GameHost headless(ReplayOf(folder / "offscreen.jsonl"));
    ASSERT_EQ(headless.Run(), 0) << headless.failure();
    EXPECT_EQ(Repeatable(headless.report()), Repeatable(recorded.report()));
}

TEST_F(ReplayTest, ARunOnTheRealClockReplaysItsOwnTimeSteps) {
    // A windowed player's run is on the real clock: its steps vary from frame to frame.
    TempFolder folder;
    App::Options o = HeadlessAutoplay(folder / "data", 1);
    o.clock = App::ClockMode::Real;
    o.recordPath = (folder / "real.jsonl").string();
    GameHost recorded(o);
    // Frames of a few milliseconds, as a display would pace them.
    recorded.SetAfterFrame(
        [](Engine::World&) { std::this_thread::sleep_for(std::chrono::milliseconds(4)); });
    ASSERT_EQ(recorded.Run(), 0) << recorded.failure();
    const App::Replay replay = App::ReadReplay(folder / "real.jsonl");
    // On the real clock the recording needs one time step for each frame, or playback could not
    // repeat the run.
    ASSERT_EQ(static_cast<long long>(replay.frameTimes.size()), replay.frames);
    // If all steps were equal, a replay that ignored them could pass as well. The first step is
    // left out so that an unusual start alone cannot satisfy the check.
    EXPECT_NE(*std::min_element(replay.frameTimes.begin() + 1, replay.frameTimes.end()),
              *std::max_element(replay.frameTimes.begin() + 1, replay.frameTimes.end()));
    EXPECT_FALSE(replay.hashes.empty());

    GameHost headless(ReplayOf(folder / "real.jsonl"));
    ASSERT_EQ(headless.Run(), 0) << headless.failure();
    EXPECT_EQ(Repeatable(headless.report()), Repeatable(recorded.report()));
}

TEST_F(ReplayTest, OneChangedByteInARecordedEventIsFoundAtTheFirstHashFromItsFrame) {
    const App::Replay replay = App::ReadReplay(Recording());
    std::vector<std::string> lines = ReadLines(Recording());
    // A finger move in the middle of the first stroke: its x's leading digit changes.
    std::vector<std::size_t> moves;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("\"kind\":\"move\"") != std::string::npos) moves.push_back(i);
    ASSERT_GT(moves.size(), 4u);
    // An eighth of the way through the moves: with 80 of them, the one at index 10.
    const std::size_t changed = moves[moves.size() / 8];
    // The searched text is four characters long, so adding 4 lands on the first character of the
    // number.
    const std::size_t digit = lines[changed].find("\"x\":") + 4;
    char& c = lines[changed][digit];
    // Rules out a minus sign or a leading zero, where changing the character could break the JSON
    // instead of the value.
    ASSERT_TRUE(c >= '1' && c <= '9') << lines[changed];
    // A digit becomes its neighbour, 4 to 5 or 9 to 8, so the line keeps its length and stays
    // valid JSON. The file must be accepted and differ only in play.
    c = c == '9' ? '8' : static_cast<char>(c + 1);
    const long long frame = nlohmann::json::parse(lines[changed])["frame"].get<long long>();
    WriteLines(Scratch("changed-event.jsonl"), lines);

    GameHost host(ReplayOf(Scratch("changed-event.jsonl")));
    EXPECT_EQ(host.Run(), GameHost::ReplayDiffers);
    const long long expected = FirstHashFrom(replay, frame);
    // The space after the number matters: without it, a search for frame 12 would also accept
    // frame 120.
    EXPECT_NE(host.failure().find("at frame " + std::to_string(expected) + " "), std::string::npos)
        << "event at frame " << frame << ": " << host.failure();
    EXPECT_NE(host.failure().find("recorded"), std::string::npos) << host.failure();
}

TEST_F(ReplayTest, AnEnemyNudgedByAThousandthIsCaughtAtTheNextHashNamingItAndTheField) {
    const App::Replay replay = App::ReadReplay(Recording());
    // Once, between two hash points, while the level has an enemy.
    const long long after = replay.hashes.at(5).frame + 1;
    long long nudgeAt = 0;
    std::string enemyName;
    GameHost host(ReplayOf(Recording()));
    host.SetAfterFrame([&](Engine::World& world) {
        // nudgeAt is also the done flag: once it holds a frame number, later calls return at once.
        // Until then the callback tries again each frame, since the level may have no enemy yet.
        if (nudgeAt || world.frameCount() < after) return;
        auto enemies = world.FindObjectsOfType<Enemy>();
        if (enemies.empty()) return;
        nudgeAt = world.frameCount();
        Engine::Transform& t = enemies.front()->transform();
        // The name is copied out because the enemy's world may be gone when the message is
        // checked.
        enemyName = t.gameObject().Name();
        Engine::Vector3 p = t.localPosition();
        p.x += 0.001f;
        t.SetLocalPosition(p);
    });
    EXPECT_EQ(host.Run(), GameHost::ReplayDiffers);
    // Makes sure an enemy was in fact nudged, so the name looked for below is a real one.
    ASSERT_FALSE(enemyName.empty());
    const std::string& why = host.failure();
    EXPECT_NE(why.find("at frame " + std::to_string(FirstHashFrom(replay, nudgeAt)) + " "),
              std::string::npos)
        << why;
    EXPECT_NE(why.find(enemyName + "', field position.x: recorded "), std::string::npos) << why;
    EXPECT_NE(why.find(" in level "), std::string::npos) << why;
}

TEST_F(ReplayTest, AReplayMadeWithOtherResourcesIsRefusedUnlessForced) {
    TempFolder folder;
    const std::filesystem::path copy = folder / "resources";
    std::filesystem::copy(GameHost::DefaultResourceRoot(), copy,
                          std::filesystem::copy_options::recursive);
    // A trailing space leaves the JSON's meaning alone, and the recorded run of two levels does
    // not reach Level05. The refusal therefore comes from comparing the resources, not from any
    // change in play.
    std::ofstream(copy / "Levels" / "Level05.json", std::ios::app) << ' ';

    App::Options o = ReplayOf(Recording());
    o.resourceDir = copy.string();
    GameHost refused(o);
    EXPECT_EQ(refused.Run(), GameHost::ReplayRefused);
    EXPECT_NE(refused.failure().find("made with other resources"), std::string::npos)
        << refused.failure();

    // Forcing skips the refusal but not the hash comparison, so a result of 0 means the states
    // still agreed.
    o.replayForce = true;
    GameHost forced(o);
    EXPECT_EQ(forced.Run(), 0) << forced.failure();
}

TEST_F(ReplayTest, ADamagedReplayIsRefusedNamingTheLine) {
    const std::vector<std::string> lines = ReadLines(Recording());
    const int last = static_cast<int>(lines.size());
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> damage;
        std::string mention;
    };
    const Case cases[] = {
        {"cut in the middle of a line",
         [](auto& l) {
             l.resize(l.size() / 2);
             l.back().resize(l.back().size() / 2);
         },
         "line " + std::to_string(last / 2) + ": not a JSON object"},
        {"cut at a line's end", [](auto& l) { l.pop_back(); },
         "line " + std::to_string(last) + ": the file ends before its end mark"},
        {"a garbled line", [](auto& l) { l[3] = "{\"type\":\"input\",\"frame\":"; },
         "line 4: not a JSON object"},
        {"an unknown event",
         [](auto& l) {
             for (auto& s : l)
                 if (s.find("\"kind\":\"down\"") != std::string::npos) {
                     // Only the first press is changed. The line is still valid JSON, so the
                     // event's kind must be what is rejected.
                     s = std::regex_replace(s, std::regex("\"down\""), "\"wave\"");
                     break;
                 }
         },
         "'wave' is not a pointer event"},
        {"a bad hash",
         [](auto& l) {
             for (auto& s : l)
                 if (s.find("\"type\":\"hash\"") != std::string::npos) {
                     // The replacement is neither 16 characters long nor hexadecimal.
                     s = std::regex_replace(s, std::regex("\"hash\":\"[0-9a-f]+\""),
                                            "\"hash\":\"xyz\"");
                     break;
                 }
         },
         "'hash' must be 16 hexadecimal digits"},
        {"no header", [](auto& l) { l.erase(l.begin()); },
         "line 1: a replay starts with its header"},
        {"another format",
         [](auto& l) {
             l[0] = std::regex_replace(l[0], std::regex("\"format\":1"), "\"format\":2");
         },
         "made in replay format 2; this game reads format 1"},
    };
    for (const Case& c : cases) {
        // Each case starts from a new copy of the good lines, so damage does not add up from one
        // case to the next; the scratch file is overwritten each time.
        std::vector<std::string> damaged = lines;
        c.damage(damaged);
        WriteLines(Scratch("damaged.jsonl"), damaged);
        GameHost host(ReplayOf(Scratch("damaged.jsonl")));
        EXPECT_EQ(host.Run(), GameHost::ReplayRefused) << c.what;
        EXPECT_NE(host.failure().find(c.mention), std::string::npos)
            << c.what << ": " << host.failure();
    }
}

}  // namespace
