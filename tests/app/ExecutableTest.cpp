// The inkblade program as a user runs it: what its terminal shows, where relative paths
// land, what a start without a display does. Each test starts the real executable.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"

// Starts the built program as a child process and judges it from outside, by its exit code, its
// terminal output and the files it leaves. The tests go through RunProgram, which prepares the
// environment and arguments, sends both output streams to one file, waits for the child and
// returns an Outcome. Each test works in its own TempFolder, and runs that name the same data
// folder there build on each other's saved state. POSIX leaves the declaration of environ to the
// program that uses it.
extern char** environ;

using AppTesting::TempFolder;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // Stays -1 when the program could not be started at all.
    int exitCode = -1;
    std::vector<std::string> lines;  // stdout and stderr, as the terminal shows them
    // The whole output unsplit, for searches that do not care about lines and for failure
    // messages.
    std::string text;
};

// Runs the program in `cwd` with `args`, the test's environment without `unset` and with
// `set` ("NAME=value"), and collects its terminal.
Outcome RunProgram(const std::vector<std::string>& args, const fs::path& cwd,
                   const std::vector<std::string>& set = {},
                   const std::vector<std::string>& unset = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool drop = false;
        // The "=" makes the whole name count: unsetting DISPLAY drops "DISPLAY=:0" but keeps
        // "WAYLAND_DISPLAY=..." and longer names that begin with DISPLAY.
        for (const std::string& name : unset) drop = drop || entry.starts_with(name + "=");
        // Drops the inherited value, so a variable does not appear twice: "HOME=/x" gives the
        // prefix "HOME=". Each entry must contain "=". Without one, npos + 1 wraps to 0 and the
        // empty prefix matches the entire environment.
        for (const std::string& s : set)
            drop = drop || entry.starts_with(s.substr(0, s.find('=') + 1));
        if (!drop) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    std::vector<std::string> argv{INKBLADE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    // Builds the null-terminated array that posix_spawn expects. The pointers lead into the
    // strings themselves, so argv and envp's source must stay unchanged until the child has
    // started.
    auto pointers = [](std::vector<std::string>& v) {
        std::vector<char*> p;
        for (auto& s : v) p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    auto argp = pointers(argv);
    auto envp = pointers(env);

    // The process id keeps test programs that run side by side apart. Within one process the runs
    // follow each other, and each truncates the file and removes it afterwards.
    const fs::path terminal =
        fs::temp_directory_path() / ("inkblade-terminal-" + std::to_string(::getpid()) + ".txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added, so the test's own working
    // directory does not change.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Must follow the open: stderr then shares the file and its write position with stdout. Added
    // earlier, it would copy the stdout inherited from the test.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    Outcome out;
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data()) == 0) {
        int status = 0;
        // Blocks until the child has ended, so the file is complete when it is read below.
        waitpid(pid, &status, 0);
        // Follows the shell's convention for a death by signal: SIGSEGV, number 11, gives 139.
        out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(terminal);
    std::stringstream all;
    all << in.rdbuf();
    out.text = all.str();
    std::istringstream lines(out.text);
    // A newline at the very end adds no empty line, but blank lines in between count towards
    // lines.size().
    for (std::string line; std::getline(lines, line);) out.lines.push_back(line);
    fs::remove(terminal);
    return out;
}

// Fits "Level 4 cleared in 1 turn, 3.2 s", "Level 5 failed" and "Level 5 failed: reason". It is
// used with regex_match, so nothing may stand before or after.
const std::regex kLevelLine(R"(Level \d+ (cleared in \d+ turns?, \d+\.\d s|failed(: .+)?))");
const std::regex kSummary(
    R"(\d+ levels? played: \d+ cleared, \d+ failed, \d+ turns?, .+ s of play, run in .+ s)");

TEST(Executable, AQuietRunShowsOneLinePerLevelAndASummaryWhileTheLogFileKeepsEverything) {
    TempFolder t;
    const Outcome run =
        RunProgram({"--headless", "--autoplay", "--levels", "13", "--data-dir", "data"}, t.path());
    ASSERT_EQ(run.exitCode, 0) << run.text;
    // 13 level lines and the summary. Fatal, as the lines are indexed up to 13 below.
    ASSERT_EQ(run.lines.size(), 14u) << run.text;
    for (int i = 0; i < 13; ++i) {
        EXPECT_TRUE(std::regex_match(run.lines[i], kLevelLine)) << run.lines[i];
        // The space after the number keeps "Level 1 " from matching "Level 13 ".
        EXPECT_TRUE(run.lines[i].starts_with("Level " + std::to_string(i + 1) + " "))
            << run.lines[i];
    }
    EXPECT_TRUE(std::regex_match(run.lines[13], kSummary)) << run.lines[13];

    std::ifstream in(t / "data/inkblade.log");
    std::stringstream log;
    log << in.rdbuf();
    // None of these can be on the terminal, whose 14 lines have all been matched above, so they
    // show that the file keeps what the quiet run leaves out.
    for (const char* kept : {"[info] LevelEnd: ", "[info] TryChangeReso", "[info] Level 13 ",
                             "_cache.json: No such file"})
        EXPECT_NE(log.str().find(kept), std::string::npos) << kept;
}

TEST(Executable, VerboseShowsTheWholeLogAndWarningsShowAlways) {
    TempFolder t;
    const Outcome verbose = RunProgram(
        {"--headless", "--autoplay", "--levels", "1", "--data-dir", "d", "--verbose"}, t.path());
    ASSERT_EQ(verbose.exitCode, 0) << verbose.text;
    EXPECT_NE(verbose.text.find("[info] LevelEnd: "), std::string::npos) << verbose.text;
    EXPECT_NE(verbose.text.find("[info] Level 1 cleared"), std::string::npos) << verbose.text;

    // A cache that is there but cannot be read is worth a word, even when quiet.
    fs::create_directories(t / "d2");
    // The folder must exist first, since ofstream does not create it. The temporary stream closes
    // at the end of this statement, so the text is on disk before the program starts.
    std::ofstream(t / "d2/vortil_firebase_manager_cache.json") << "{ not json";
    const Outcome damaged =
        RunProgram({"--headless", "--autoplay", "--levels", "1", "--data-dir", "d2"}, t.path());
    ASSERT_EQ(damaged.exitCode, 0) << damaged.text;
    EXPECT_NE(damaged.text.find("[exception] "), std::string::npos) << damaged.text;
    // Shows that the exception line came through without the info log being switched on.
    EXPECT_EQ(damaged.text.find("[info]"), std::string::npos) << damaged.text;
}

TEST(Executable, RelativePathsLandWhereTheCommandWasRunAndBadValuesExitWithTwo) {
    TempFolder t;
    fs::create_directories(t / "here");
    const Outcome run = RunProgram({"--headless", "--autoplay", "--levels", "1", "--data-dir",
                                    "saves", "--report", "../r.json"},
                                   t / "here");
    ASSERT_EQ(run.exitCode, 0) << run.text;
    // "../r.json" is resolved from "here", one level below the temporary folder.
    EXPECT_TRUE(fs::exists(t / "r.json"));
    EXPECT_TRUE(fs::exists(t / "here/saves/inkblade.log"));

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--data-dir", "--autoplay"},
          {"--report", "--levels", "2"},
          {"--bogus"}}) {
        // In the first two cases an option stands where a value belongs, and it must be refused,
        // not taken as a folder or file name.
        const Outcome refused = RunProgram(bad, t.path());
        EXPECT_EQ(refused.exitCode, 2) << bad[0];
        ASSERT_EQ(refused.lines.size(), 1u) << refused.text;
        EXPECT_TRUE(refused.lines[0].starts_with("inkblade: ")) << refused.text;
    }
    // Would exist if "--autoplay" had been accepted as the data folder.
    EXPECT_FALSE(fs::exists(t / "--autoplay"));
}

TEST(Executable, WithoutADisplayARunPlaysHeadlessInATemporaryFolderAndSaysSo) {
    TempFolder t;
    // SDL_VIDEODRIVER goes too, as it could select a driver that needs no display. Without
    // XDG_DATA_HOME the standard data folder is .local/share under HOME, which the check in the
    // loop relies on.
    const std::vector<std::string> noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                             "XDG_DATA_HOME"};
    const std::vector<std::string> home{"HOME=" + (t / "home").string()};
    struct Case {
        std::vector<std::string> args;
        // The number of levels the summary must report; a run without arguments is expected to
        // play 3.
        int levels;
    } cases[] = {{{}, 3}, {{"--autoplay", "--levels", "1", "--report", "r.json"}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0]);
        const Outcome run = RunProgram(c.args, t.path(), home, noDisplay);
        ASSERT_EQ(run.exitCode, 0) << run.text;
        EXPECT_NE(run.text.find("No display found: playing without a window instead (--headless"),
                  std::string::npos)
            << run.text;
        EXPECT_NE(run.text.find("temporary folder"), std::string::npos) << run.text;
        EXPECT_NE(run.text.find(std::to_string(c.levels) +
                                (c.levels == 1 ? " level played" : " levels played")),
                  std::string::npos)
            << run.text;
        // The player's own data folder is never made, let alone played in.
        EXPECT_FALSE(fs::exists(t / "home/.local/share/inkblade"));
    }
    // Left by the second case: the report goes to the working directory even though the run's data
    // goes to a temporary folder.
    EXPECT_TRUE(fs::exists(t / "r.json"));
    // The player's own folder, given on purpose, is used as asked.
    const Outcome own =
        RunProgram({"--levels", "1", "--data-dir", "mine"}, t.path(), home, noDisplay);
    ASSERT_EQ(own.exitCode, 0) << own.text;
    EXPECT_EQ(own.text.find("temporary folder"), std::string::npos) << own.text;
    EXPECT_TRUE(fs::exists(t / "mine/inkblade.log"));
}

TEST(Executable, AResetOfProgressAsksNothingAndSaysWhatItRemoved) {
    TempFolder t;
    // Sets up the save that the reset removes. The text expected below says 2 levels won, so this
    // run has to clear both.
    ASSERT_EQ(RunProgram({"--headless", "--autoplay", "--levels", "2", "--data-dir", "d"}, t.path())
                  .exitCode,
              0);
    const Outcome reset = RunProgram({"--reset-progress", "--data-dir", "d"}, t.path());
    ASSERT_EQ(reset.exitCode, 0) << reset.text;
    ASSERT_EQ(reset.lines.size(), 1u) << reset.text;
    EXPECT_NE(reset.lines[0].find("removed prefs.sqlite3 (2 levels won and the save record)"),
              std::string::npos)
        << reset.text;
    // Plays in the same data folder, so starting at level 1 shows that the saved progress is gone.
    const Outcome next =
        RunProgram({"--headless", "--autoplay", "--levels", "1", "--data-dir", "d"}, t.path());
    ASSERT_FALSE(next.lines.empty());
    EXPECT_TRUE(next.lines[0].starts_with("Level 1 ")) << next.text;  // the tutorial again
}

}  // namespace
