/*
 * Exercises the application services: opening web addresses, choosing the data folder, platform
 * and screen settings, and the flush that follows a save of the preferences. Tests that touch the
 * outside world redirect it first, with a hook, a changed environment variable or a temporary
 * folder, and then look at the result and the log. The fixture gives each test its own engine
 * context and folder. Application::Reset returns settings to their start values where one test
 * goes through several setups.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"
#include "engine/core/LogCapture.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/PreferenceStore.h"
#include "engine/core/Screen.h"
#include "support/TempFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the length of a scope.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The name is kept as a pointer, so it must
    // outlive the object; string literals do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied before the variable is changed, because setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // The optional tells a variable that was unset from one that was empty, so each is put
        // back as it was.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A fresh folder and engine context per test.
class ApplicationTest : public ::testing::Test {
protected:
    Engine::EngineContext context;
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders.
    fs::path dir = fs::temp_directory_path() /
                   ("inkblade-app-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        // Clears what an interrupted run with the same process id may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

// Returns an empty string if the file has not appeared by the deadline, so the caller's comparison
// fails instead of hanging.
std::string ReadWhenPresent(const fs::path& p) {
    // The launcher runs detached; give it a bounded while to write its file.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(p) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(ApplicationTest, OpenURLPassesOnlyWellFormedWebAddressesToTheLauncher) {
    struct Case {
        std::string url;
        bool opens;
    };
    // The scheme is matched without regard to case and must be followed by a host. Refused are
    // other schemes, text starting with a dash that a launcher could read as an option, spaces and
    // line breaks, and an address of more than 9000 characters.
    const std::vector<Case> cases = {
        {"https://example.com", true},
        {"http://localhost:8080/a?b=c#d", true},
        {"HTTPS://EXAMPLE.COM/Store", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(document.cookie)", false},
        {"-https://example.com", false},
        {"--help", false},
        {"", false},
        {"https://", false},
        {"http:///path-without-host", false},
        {"https://user@", false},
        {"https://exa mple.com", false},
        {"https://example.com\n--new-window", false},
        {"ftp://example.com", false},
        {"mailto:someone@example.com", false},
        {"https://example.com/" + std::string(9000, 'a'), false},
    };
    std::vector<std::string> launched;
    // The hook stands in for the launcher, so no browser opens. The view is copied into a string
    // because it need not outlive the call.
    Application::SetOpenURLHook([&](std::string_view url) {
        launched.emplace_back(url);
        return true;
    });
    LogCapture log;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
        if (c.opens) expected.push_back(c.url);
    }
    EXPECT_EQ(launched, expected);
    EXPECT_EQ(log.Count(LogType::Warning), cases.size() - expected.size());
    // One refused address contains a line break; written raw, it would split its warning into two
    // log lines.
    for (const auto& m : log.Messages()) EXPECT_EQ(m.message.find('\n'), std::string::npos) << m.message;
}

TEST_F(ApplicationTest, OpenURLHandsTheAddressToXdgOpenAsOneArgumentWithoutAShell) {
    // A stand-in launcher on PATH records the arguments it was given.
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    const fs::path out = dir / "args.txt";
    {
        // The inner scope closes the script before it is launched; Linux refuses to execute a file
        // that is still open for writing.
        std::ofstream script(bin / "xdg-open");
        // The shell's printf repeats its format for each argument, so the output is the argument
        // count and then every argument, each followed by "|". Writing to a .tmp file and renaming
        // it means the polling reader never finds a half-written file.
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$INKBLADE_TEST_OUT.tmp\"\n"
                  "mv \"$INKBLADE_TEST_OUT.tmp\" \"$INKBLADE_TEST_OUT\"\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string searchPath = bin.string() + ":/usr/bin:/bin";
    ScopedEnv path("PATH", searchPath.c_str());
    ScopedEnv target("INKBLADE_TEST_OUT", out.c_str());

    // Were a shell to parse this, the part after ";" would create a file named "pwned" in the
    // current folder, which is checked for below.
    const std::string url = "https://example.com/a;touch${IFS}pwned&b=$(id)|`id`'\"";
    ASSERT_TRUE(Application::OpenURL(url));
    // The leading 1 is the argument count: the whole address arrived as a single argument.
    EXPECT_EQ(ReadWhenPresent(out), "1|" + url + "|");
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(ApplicationTest, OpenURLReportsAMissingLauncherAsNotStarted) {
    // PATH names only this empty folder, so the lookup fails, and OpenURL must report that itself
    // although the launcher runs detached.
    const fs::path empty = dir / "empty-bin";
    fs::create_directories(empty);
    ScopedEnv path("PATH", empty.c_str());
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_TRUE(log.Contains(LogType::Error, "cannot start xdg-open"));
}

TEST_F(ApplicationTest, PersistentDataPathFollowsTheOverrideThenXdgThenHomeAndIsCreated) {
    struct Case {
        const char* name;
        const char* xdg;  // relative to the test folder; null: unset
        const char* override_;
        fs::path expected;  // relative to the test folder
    };
    const std::vector<Case> cases = {
        {"override wins", "xdg", "given/data", "given/data"},
        {"xdg data home", "xdg", nullptr, "xdg/inkblade"},
        {"no xdg", nullptr, nullptr, "home/.local/share/inkblade"},
        {"relative xdg is ignored", "", nullptr, "home/.local/share/inkblade"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the override set by the first row would decide the rows after it.
        Application::Reset();
        // Three cases: null leaves the variable unset, an empty string stands for a relative path,
        // and other text becomes an absolute path in the test folder.
        const std::string xdg = c.xdg == nullptr ? "" : (*c.xdg ? (dir / c.xdg).string() : "relative/xdg");
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdg == nullptr ? nullptr : xdg.c_str());
        // HOME is redirected too, so the fallback rows create their folders here and not in the
        // user's home.
        ScopedEnv homeEnv("HOME", (dir / "home").c_str());
        if (c.override_ != nullptr) Application::SetPersistentDataPath((dir / c.override_).string());
        const fs::path got = Application::persistentDataPath();
        EXPECT_EQ(got, dir / c.expected);
        EXPECT_TRUE(fs::is_directory(got));
    }
}

TEST_F(ApplicationTest, DataFolderThatCannotBeCreatedIsReportedOnce) {
    // A folder cannot be made beneath a regular file, so creation fails whatever the user's
    // permissions, even for root.
    std::ofstream(dir / "plain-file") << "x";
    Application::SetPersistentDataPath((dir / "plain-file" / "data").string());
    LogCapture log;
    Application::persistentDataPath();
    // The second call must not log again; the count of 1 below covers both.
    Application::persistentDataPath();
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains("cannot create the data folder"));
}

TEST_F(ApplicationTest, PlatformReachabilityQuitAndFocusStartAtDesktopValuesAndCanBeSet) {
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_TRUE(Application::isFocused());
    EXPECT_FALSE(Application::version().empty());

    Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    // Quit only raises a request that the main loop can read; the process goes on running.
    Application::Quit();
    EXPECT_EQ(Application::platform(), RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_TRUE(Application::quitRequested());

    Application::Reset();
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(ApplicationTest, ScreenReportsTheResolutionSetAndRefusesBadSizes) {
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 2340);
    EXPECT_EQ(Screen::dpi(), 420.0f);

    Screen::SetResolution(643, 1393, true);
    EXPECT_EQ(Screen::width(), 643);
    EXPECT_EQ(Screen::height(), 1393);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Screen::currentResolution(), (Screen::Resolution{643, 1393}));
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(Screen::dpi(), 420.0f) << "the density is the panel's, not the resolution's";

    EXPECT_THROW(Screen::SetResolution(0, 100, true), std::invalid_argument);
    EXPECT_THROW(Screen::SetSize(100, -1), std::invalid_argument);
    EXPECT_THROW(Screen::SetDpi(0.0f), std::invalid_argument);
    // NaN compares false with everything, so a check for "not above zero" written as dpi <= 0
    // would let it through.
    EXPECT_THROW(Screen::SetDpi(std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_EQ(Screen::currentResolution(), (Screen::Resolution{643, 1393})) << "a refused call changes nothing";
}

TEST(ApplicationFlush, EverySaveOfThePreferencesFlushesTheDataFolderAfterTheStoreIsDurable) {
    // Declared before everything that uses the folder, so it is removed last.
    const Testing::TempFolder folder;
    const std::filesystem::path& dir = folder.path();
    PlayerPrefs::Open(dir);
    std::vector<int> seenAtFlush;
    Application::SetFlushHook([&] {
        // What a flush copies out must hold the value just saved.
        PreferenceStore reader(dir);
        // A second store reads the folder afresh, so it sees what has been saved and not what
        // PlayerPrefs holds in memory; -1 would mean the value was not there yet.
        seenAtFlush.push_back(reader.GetInt("levelIndex", -1));
    });
    PlayerPrefs::SetInt("levelIndex", 4);
    EXPECT_TRUE(seenAtFlush.empty()) << "a set alone is not a save";
    PlayerPrefs::Save();
    PlayerPrefs::SetInt("levelIndex", 5);
    PlayerPrefs::Save();
    // An empty hook switches flushing off. The save after it must work without one and add no
    // entry, so the list ends at 4, 5.
    Application::SetFlushHook({});
    PlayerPrefs::Save();
    EXPECT_EQ((std::vector<int>{4, 5}), seenAtFlush);
    PlayerPrefs::Close();
}
