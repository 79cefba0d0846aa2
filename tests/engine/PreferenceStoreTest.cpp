#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/PreferenceStore.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A fresh data folder per test, removed afterwards.
class PreferenceStoreTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() /
                   ("inkblade-prefs-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path StoreFile() const { return dir / PreferenceStore::FileName; }

    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (const std::string name = e.path().filename().string();
                name.rfind("prefs.sqlite3.damaged-", 0) == 0 && !name.ends_with("-wal"))
                found.push_back(e.path());
        return found;
    }
};

bool SameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b)); }

}  // namespace

TEST_F(PreferenceStoreTest, ValuesOfEveryTypeSurviveReopening) {
    const std::vector<int> ints = {0, 1, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       3.0f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    const std::vector<std::string> strings = {"",
                                              "{\"levelIndex\":3}",
                                              "'); DROP TABLE prefs; --",
                                              std::string("nul\0inside", 10),
                                              "日本語 ünïcode",
                                              std::string(100000, 'x')};
    LogCapture log;
    {
        PreferenceStore store(dir);
        ASSERT_TRUE(store.persistent());
        for (std::size_t i = 0; i < ints.size(); ++i) ASSERT_TRUE(store.SetInt("int" + std::to_string(i), ints[i]));
        for (std::size_t i = 0; i < floats.size(); ++i)
            ASSERT_TRUE(store.SetFloat("float" + std::to_string(i), floats[i]));
        for (std::size_t i = 0; i < strings.size(); ++i)
            ASSERT_TRUE(store.SetString("str'\"" + std::to_string(i), strings[i]));
        ASSERT_TRUE(store.SetString("", "empty key"));
    }
    PreferenceStore store(dir);
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.GetInt("int" + std::to_string(i), 99), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const float got = store.GetFloat("float" + std::to_string(i), 99.0f);
        EXPECT_TRUE(SameFloat(got, floats[i])) << i << ": " << got;
    }
    for (std::size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(store.GetString("str'\"" + std::to_string(i), "default"), strings[i]) << i;
    EXPECT_EQ(store.GetString(""), "empty key");
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(PreferenceStoreTest, ReadingAnotherTypeOrAMissingKeyGivesTheDefault) {
    PreferenceStore store(dir);
    store.SetInt("i", 7);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "text");
    EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetString("f", "d"), "d");
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(store.GetInt("missing", 5), 5);
    EXPECT_EQ(store.GetString("missing", "none"), "none");

    // A set replaces the type as well as the value.
    store.SetString("i", "now a string");
    EXPECT_EQ(store.GetInt("i", -1), -1);
    EXPECT_EQ(store.GetString("i"), "now a string");
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAllRemoveValuesForGood) {
    {
        PreferenceStore store(dir);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetString("c", "3");
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_TRUE(store.DeleteKey("a"));
        EXPECT_TRUE(store.DeleteKey("never there"));
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("a", -1), -1);
        EXPECT_TRUE(store.HasKey("b"));
        EXPECT_TRUE(store.Save());
    }
    {
        PreferenceStore store(dir);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("b"), 2);
        EXPECT_TRUE(store.DeleteAll());
    }
    PreferenceStore store(dir);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
}

// A child process writes key i = i in a loop and reports each acknowledged commit through a
// pipe; it is killed mid-burst. Every acknowledged value must be there afterwards.
TEST_F(PreferenceStoreTest, AcknowledgedWritesSurviveAProcessKilledMidBurst) {
    constexpr int kRounds = 5;
    std::vector<std::pair<std::string, int>> acknowledged;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(fds[0]);
            PreferenceStore store(dir);
            for (std::int32_t i = 0; i < 200000; ++i) {
                if (!store.SetInt("r" + std::to_string(round) + "-" + std::to_string(i), i)) _exit(2);
                if (i % 97 == 0 && !store.Save()) _exit(3);  // checkpoints happen mid-burst too
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
            }
            _exit(0);
        }
        close(fds[1]);
        // Kill after a different number of acknowledgements each round.
        const int killAfter = 150 + round * 170;
        std::int32_t value = 0;
        int seen = 0;
        while (seen < killAfter && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            acknowledged.emplace_back("r" + std::to_string(round) + "-" + std::to_string(value), value);
            ++seen;
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own with " << WEXITSTATUS(status);
        // Acknowledgements still in the pipe were commits too.
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
            acknowledged.emplace_back("r" + std::to_string(round) + "-" + std::to_string(value), value);
        close(fds[0]);
    }

    LogCapture log;
    PreferenceStore store(dir);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(log.Count(LogType::Error), 0u);
    EXPECT_TRUE(MovedAside().empty());
    int missing = 0;
    for (const auto& [key, value] : acknowledged)
        if (store.GetInt(key, -1) != value) ++missing;
    EXPECT_EQ(missing, 0) << "of " << acknowledged.size() << " acknowledged writes";
    EXPECT_TRUE(store.SetInt("after", 1));
}

TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideWithAnErrorAndAFreshStoreWorks) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: a valid database whose prefs table is not ours
    };
    const std::vector<Case> cases = {
        {"garbage", std::string(4096, '\x5a')},
        {"truncated header", std::string("SQLite format 3\0\x10\x00", 18)},
        {"foreign table", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.bytes.empty()) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(id INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        } else {
            std::ofstream(StoreFile(), std::ios::binary) << c.bytes;
        }

        LogCapture log;
        PreferenceStore store(dir);
        EXPECT_TRUE(store.persistent());
        EXPECT_TRUE(log.Contains(LogType::Error, "damaged or unreadable"));
        const auto aside = MovedAside();
        ASSERT_EQ(aside.size(), 1u);
        if (!c.bytes.empty()) {
            std::ifstream in(aside[0], std::ios::binary);
            const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(kept, c.bytes) << "the damaged file is kept as it was";
        }
        EXPECT_TRUE(store.SetInt("levelIndex", 4));
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(PreferenceStore(dir).GetInt("levelIndex"), 4);
    }
}

TEST_F(PreferenceStoreTest, FolderThatCannotHoldAStoreFallsBackToMemoryWithAnError) {
    const fs::path notAFolder = dir / "plain-file";
    std::ofstream(notAFolder) << "x";
    LogCapture log;
    PreferenceStore store(notAFolder);
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(log.Contains(LogType::Error, "kept in memory"));
    EXPECT_TRUE(store.SetInt("k", 3));
    EXPECT_EQ(store.GetInt("k"), 3);
    EXPECT_FALSE(store.Save()) << "nothing can be made durable";
}

TEST_F(PreferenceStoreTest, PlayerPrefsWorksOnlyWhileOpen) {
    PlayerPrefs::Close();
    EXPECT_THROW(PlayerPrefs::GetInt("levelIndex"), std::logic_error);
    PlayerPrefs::Open(dir);
    PlayerPrefs::SetInt("levelIndex", 12);
    PlayerPrefs::SetString("Vortil.HyperCasual.SystemService.SaveData", "{}");
    PlayerPrefs::Save();
    PlayerPrefs::Open(dir);  // reopening closes the first connection
    EXPECT_EQ(PlayerPrefs::GetInt("levelIndex"), 12);
    EXPECT_TRUE(PlayerPrefs::HasKey("Vortil.HyperCasual.SystemService.SaveData"));
    PlayerPrefs::DeleteKey("levelIndex");
    EXPECT_FALSE(PlayerPrefs::HasKey("levelIndex"));
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_THROW(PlayerPrefs::SetInt("levelIndex", 1), std::logic_error);
}
