#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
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

    // What the database file holds by itself, without its write-ahead log: a copy of the
    // file alone, opened elsewhere (-1 when the key is not there).
    int InFileAlone(const std::string& key) const {
        const fs::path alone = dir / "alone";
        fs::remove_all(alone);
        fs::create_directories(alone);
        fs::copy_file(StoreFile(), alone / PreferenceStore::FileName);
        const int value = PreferenceStore(alone).GetInt(key, -1);
        fs::remove_all(alone);
        return value;
    }

    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (const std::string name = e.path().filename().string();
                name.rfind("prefs.sqlite3.damaged-", 0) == 0 && !name.ends_with("-wal"))
                found.push_back(e.path());
        return found;
    }
};

bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

}  // namespace

TEST_F(PreferenceStoreTest, ValuesOfEveryTypeSurviveReopening) {
    const std::vector<int> ints = {0, 1, -1, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()};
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
        for (std::size_t i = 0; i < ints.size(); ++i)
            ASSERT_TRUE(store.SetInt("int" + std::to_string(i), ints[i]));
        for (std::size_t i = 0; i < floats.size(); ++i)
            ASSERT_TRUE(store.SetFloat("float" + std::to_string(i), floats[i]));
        for (std::size_t i = 0; i < strings.size(); ++i)
            ASSERT_TRUE(store.SetString("str'\"" + std::to_string(i), strings[i]));
        ASSERT_TRUE(store.SetString("", "empty key"));
    }
    PreferenceStore store(dir);
    for (std::size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(store.GetInt("int" + std::to_string(i), 99), ints[i]);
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

// Save returns before the disk is waited for; the flush it starts leaves the values in the
// database file itself, also those of saves asked for while a flush was running.
TEST_F(PreferenceStoreTest, SaveFlushesCommittedValuesIntoTheDatabaseFile) {
    PreferenceStore store(dir);
    ASSERT_TRUE(store.SetInt("levelIndex", 5));
    EXPECT_EQ(InFileAlone("levelIndex"), -1) << "a set alone stays in the log";
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.WaitUntilDurable());
    EXPECT_EQ(InFileAlone("levelIndex"), 5);

    for (int level = 6; level <= 40; ++level) {
        ASSERT_TRUE(store.SetInt("levelIndex", level));
        EXPECT_TRUE(store.Save());
    }
    EXPECT_TRUE(store.WaitUntilDurable());
    EXPECT_EQ(InFileAlone("levelIndex"), 40);
}

// A flush that another connection's read keeps from finishing is told once, as a warning;
// the save still counts (the values are committed), and the next save flushes them.
TEST_F(PreferenceStoreTest, AFlushKeptFromFinishingIsToldOnceAndDoneByTheNextSave) {
    PreferenceStore store(dir);
    ASSERT_TRUE(store.SetInt("levelIndex", 1));
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.WaitUntilDurable());

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM prefs", nullptr, nullptr, nullptr),
              SQLITE_OK);
    LogCapture log;
    for (int level = 2; level <= 3; ++level) {
        ASSERT_TRUE(store.SetInt("levelIndex", level));
        EXPECT_TRUE(store.Save());
        EXPECT_FALSE(store.WaitUntilDurable());
    }
    EXPECT_EQ(log.Count(LogType::Warning), 1u) << "told once";
    EXPECT_TRUE(log.Contains(LogType::Warning, "cannot make"));
    EXPECT_EQ(log.Count(LogType::Error), 0u);
    EXPECT_EQ(InFileAlone("levelIndex"), 1);

    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.WaitUntilDurable());
    EXPECT_EQ(InFileAlone("levelIndex"), 3);
    EXPECT_EQ(store.GetInt("levelIndex"), 3);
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
                if (!store.SetInt("r" + std::to_string(round) + "-" + std::to_string(i), i))
                    _exit(2);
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
        while (seen < killAfter &&
               read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            acknowledged.emplace_back("r" + std::to_string(round) + "-" + std::to_string(value),
                                      value);
            ++seen;
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the writer ended on its own with " << WEXITSTATUS(status);
        // Acknowledgements still in the pipe were commits too.
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
            acknowledged.emplace_back("r" + std::to_string(round) + "-" + std::to_string(value),
                                      value);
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
            ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(id INTEGER)", nullptr, nullptr, nullptr),
                      SQLITE_OK);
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
            const std::string kept((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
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
    EXPECT_FALSE(store.WaitUntilDurable());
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

namespace {

// A store at `dir` holding levelIndex 3, made durable and closed.
void StoreLevelThree(const fs::path& dir) {
    PreferenceStore store(dir);
    ASSERT_TRUE(store.persistent());
    ASSERT_TRUE(store.SetInt("levelIndex", 3));
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(store.SetString("filler" + std::to_string(i), std::string(100, 'f')));
    ASSERT_TRUE(store.Save());
}

void Overwrite(const fs::path& file, std::size_t offset, const std::string& bytes) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs `body` in a child process and returns its exit code (what the body returns).
int InChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The lowest file descriptor number not in use: a limit at it leaves none to open.
rlim_t FirstFreeDescriptor() {
    const int fd = dup(0);
    close(fd);
    return static_cast<rlim_t>(fd);
}

}  // namespace

// Only proof of damage sets a store aside; any other failure to open leaves the file as it
// is, plays on with its values from memory, says so once, and the next start tries again.
TEST_F(PreferenceStoreTest, OnlyProvenDamageSetsAStoreAsideAndOtherOpenFailuresKeepItsValues) {
    struct Case {
        const char* name;
        std::function<void()> damage;  // applied to a store holding levelIndex 3
        std::function<void()> mend;    // what the next start finds mended (may be empty)
        bool setAside;
        bool persistent;
        int levelIndex;       // read in the damaged run (-1: the default)
        int levelIndexAfter;  // read at the next start
        const char* logged;
    };
    sqlite3* holder = nullptr;  // another connection keeping the file locked
    const std::vector<Case> cases = {
        {"no database at all",
         [&] { Overwrite(StoreFile(), 0, std::string(4096, 'Z')); },
         {},
         true,
         true,
         -1,
         -1,
         "damaged or unreadable"},
        {"a corrupt page",
         [&] { Overwrite(StoreFile(), 4096 + 8, std::string(64, '\xee')); },
         {},
         true,
         true,
         -1,
         -1,
         "damaged or unreadable"},
        {"a log index that cannot be opened",
         [&] { fs::create_directory(dir / "prefs.sqlite3-shm"); },
         [&] { fs::remove(dir / "prefs.sqlite3-shm"); }, false, false, 3, 3,
         "progress is not being saved"},
        {"locked by another process",
         [&] {
             ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &holder), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(holder,
                                    "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                    "INSERT INTO prefs VALUES('x','int',1)",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
         },
         [&] {
             sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(holder);
             holder = nullptr;
         },
         false, false, 3, 3, "progress is not being saved"},
        {"its name taken by a folder",
         [&] {
             fs::remove(StoreFile());
             fs::remove(dir / "prefs.sqlite3-wal");
             fs::remove(dir / "prefs.sqlite3-shm");
             fs::create_directory(StoreFile());
         },
         [&] { fs::remove(StoreFile()); }, false, false, -1, -1, "progress is not being saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        StoreLevelThree(dir);
        c.damage();
        {
            LogCapture log;
            PreferenceStore store(dir);
            EXPECT_EQ(MovedAside().size(), c.setAside ? 1u : 0u);
            EXPECT_EQ(store.persistent(), c.persistent);
            EXPECT_EQ(store.unsaved(), !c.persistent);
            EXPECT_EQ(store.GetInt("levelIndex", -1), c.levelIndex);
            EXPECT_TRUE(log.Contains(LogType::Error, c.logged));
            EXPECT_EQ(log.Count(LogType::Error), 1u) << "said once";
            // The run plays on: what it sets is kept for it.
            EXPECT_TRUE(store.SetInt("levelIndex", 4));
            EXPECT_EQ(store.GetInt("levelIndex"), 4);
            EXPECT_TRUE(store.Save() || !c.persistent);
            EXPECT_EQ(store.problem().empty(), c.persistent);
            EXPECT_EQ(log.Count(LogType::Error), 1u) << "still said once";
        }
        if (c.mend) c.mend();
        LogCapture log;
        PreferenceStore next(dir);
        EXPECT_TRUE(next.persistent());
        EXPECT_EQ(log.Count(LogType::Error), 0u);
        EXPECT_EQ(next.GetInt("levelIndex", -1), c.setAside ? 4 : c.levelIndexAfter);
        EXPECT_EQ(MovedAside().size(), c.setAside ? 1u : 0u);
    }
}

// With hardly any file descriptor left a store cannot be opened; it is not damaged.
TEST_F(PreferenceStoreTest, TooFewFileDescriptorsLeaveTheStoreUntouched) {
    StoreLevelThree(dir);
    for (rlim_t spare : {rlim_t{0}, rlim_t{1}}) {
        SCOPED_TRACE(spare);
        const int code = InChild([&] {
            // The test build's sanitizers need descriptors of their own to check a type the
            // first time they see it: a first pass down the same fallback warms them.
            LogCapture log;
            { PreferenceStore warm(StoreFile()); }
            log.Clear();
            rlimit limit{};
            getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = FirstFreeDescriptor() + spare;
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 10;
            PreferenceStore store(dir);
            if (store.persistent()) return 11;
            if (!log.Contains(LogType::Error, "progress is not being saved")) return 12;
            // With one descriptor the file itself can still be read as it stands.
            if (spare > 0 && store.GetInt("levelIndex", -1) != 3) return 13;
            return 0;
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(MovedAside().empty());
        EXPECT_EQ(PreferenceStore(dir).GetInt("levelIndex", -1), 3);
    }
}

// A write that fails (another process holds the write lock) waits in memory, is told
// once, and reaches the file with the next save once it can.
TEST_F(PreferenceStoreTest, AWriteThatCannotBeMadeWaitsInMemoryAndIsWrittenWithTheNextSave) {
    PreferenceStore store(dir);
    ASSERT_TRUE(store.SetInt("levelIndex", 1));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('other','int',9)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    LogCapture log;
    for (int level = 2; level <= 20; ++level) {
        EXPECT_FALSE(store.SetInt("levelIndex", level));
        EXPECT_EQ(store.GetInt("levelIndex"), level) << "reads see the waiting value";
    }
    EXPECT_FALSE(store.SetString("record", "{}"));
    EXPECT_FALSE(store.DeleteKey("gone"));
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.unsaved());
    EXPECT_NE(store.problem().find("levelIndex"), std::string::npos) << store.problem();
    EXPECT_EQ(log.Count(LogType::Error), 1u) << "told once, not once a write";
    EXPECT_TRUE(log.Contains(LogType::Error, "progress is not being saved"));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(store.problem(), "");
    PreferenceStore reopened(dir);
    EXPECT_EQ(reopened.GetInt("levelIndex"), 20);
    EXPECT_EQ(reopened.GetString("record"), "{}");
}

// A disk that takes no more bytes (here a file-size limit) refuses the write; the value
// waits and is written once there is room.
TEST_F(PreferenceStoreTest, AFullDiskKeepsTheValueUntilThereIsRoom) {
    const int code = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
        PreferenceStore store(dir);
        if (!store.SetInt("levelIndex", 1) || !store.Save()) return 10;
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit roomy = limit;
        limit.rlim_cur = static_cast<rlim_t>(fs::file_size(StoreFile()));
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 11;
        LogCapture log;
        const std::string big(200000, 'x');
        if (store.SetString("big", big)) return 12;
        if (store.GetString("big") != big || !store.unsaved()) return 13;
        if (log.Count(LogType::Error) != 1) return 14;
        if (setrlimit(RLIMIT_FSIZE, &roomy) != 0) return 15;
        if (!store.Save() || store.unsaved()) return 16;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(PreferenceStore(dir).GetString("big").size(), 200000u);
}
