/*
 * Exercises the queued file writer on real files in a temporary folder: the order of writes and
 * callbacks, error reports, and old content surviving a write that fails or is killed midway.
 * SaveAsync just queues the work; the test has to pump frames, which wait for the workers and then
 * drain the main-thread queue where completions arrive. So the tests pump until the pending count
 * is zero, or until their callbacks have run, before they look at the disk. Lowering the process's
 * file-size limit produces real failures partway through a write. The last tests cover clearing
 * leftover temporary files and loading binary files.
 */
#include "analytics/FileWriter.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "AnalyticsTestSupport.h"
#include "analytics/WholeFile.h"
#include "engine/core/LogCapture.h"

namespace {

using AnalyticsTest::ReadText;
using Vortil::FileWriter;

// Rethrowing gives access to the object behind the pointer. The argument must not be null, since
// rethrowing a null pointer is undefined, so the callers assert that first.
std::string Message(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Directory iteration has no defined order, so the names are sorted to make them comparable with a
// fixed list. Subfolders are listed by name but not entered.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class FileWriterTest : public ::testing::Test {
protected:
    // One write is in flight at a time, so a longer queue can need several frames. After 200
    // frames the wait gives up and returns false, so a queue that does not empty fails the test.
    bool RunUntilIdle() {
        return AnalyticsTest::RunFramesUntil([&] { return writer.PendingCount() == 0; });
    }

    // Members are destroyed in reverse order, so the folder object outlives the writer that writes
    // into it.
    AnalyticsTest::TempFolder folder;
    FileWriter writer;
    Engine::LogCapture log;
};

TEST_F(FileWriterTest, WritesOneAfterAnotherAndCallsBackInCallOrder) {
    const std::string paths[] = {folder.File("a.txt"), folder.File("b.txt"), folder.File("c.txt")};
    std::vector<std::string> events;
    for (int i = 0; i < 3; ++i) {
        // The callback runs after the loop has moved on, so i is captured by value; paths and
        // events are captured by reference and live until the test ends.
        writer.SaveAsync(paths[i], "content " + std::to_string(i),
                         [&, i](std::exception_ptr error) {
                             // Only one write is in flight: when a callback runs, the next file is
                             // not there yet.
                             events.push_back(std::to_string(i) + (error ? " failed" : " ok") +
                                              (i < 2 && std::filesystem::exists(paths[i + 1])
                                                   ? " next-already-written"
                                                   : ""));
                             EXPECT_EQ(ReadText(paths[i]), "content " + std::to_string(i));
                         });
    }
    // Nothing has been drained yet, so the first write still counts as pending even if a worker
    // has already finished it.
    EXPECT_EQ(writer.PendingCount(), 3u);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(events, (std::vector<std::string>{"0 ok", "1 ok", "2 ok"}));
}

TEST_F(FileWriterTest, TwoWritesToOnePathEndWithTheSecond) {
    const std::string path = folder.File("same.txt");
    // The first text is far longer than the second: if the second write merely overwrote the start
    // of the file, 9994 of the 10000 x's would remain behind it.
    writer.SaveAsync(path, std::string(10000, 'x'));
    writer.SaveAsync(path, "second");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(ReadText(path), "second");
    EXPECT_EQ(FolderEntries(folder.path()),
              std::vector<std::string>{"same.txt"});  // no temporary left
}

TEST_F(FileWriterTest, AFailedWriteReportsItsErrorAndTheNextItemIsStillWritten) {
    // The parent folder does not exist and the writer is expected not to create it, so this write
    // has to fail.
    const std::string missing = folder.File("no-such-folder/file.txt");
    std::exception_ptr failure;
    bool nextCalled = false;
    writer.SaveAsync(missing, "lost", [&](std::exception_ptr error) { failure = error; });
    writer.SaveAsync(folder.File("next.txt"), "kept", [&](std::exception_ptr error) {
        nextCalled = true;
        EXPECT_EQ(error, nullptr);
    });
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_NE(failure, nullptr);
    // The error text must contain the path, so that whoever receives it can tell which of several
    // queued files failed.
    EXPECT_NE(Message(failure).find(missing), std::string::npos) << Message(failure);
    EXPECT_TRUE(nextCalled);
    EXPECT_EQ(ReadText(folder.File("next.txt")), "kept");
    EXPECT_EQ(log.Messages().size(), 0u);  // the writer reports, it does not log
}

TEST_F(FileWriterTest, TextIsWrittenAsExactUtf8WithoutAByteOrderMark) {
    // Holds characters of two, three and four UTF-8 bytes and a newline. ReadText opens the file
    // in binary mode, so the comparison is byte for byte and would show a changed line ending or
    // an added mark.
    const std::string text = "h\xC3\xA9llo \xE2\x9C\x93 \xF0\x9F\x98\x80\n";
    writer.SaveAsync(folder.File("utf8.txt"), text);
    // Empty text must still create a file, of zero bytes, rather than be skipped.
    writer.SaveAsync(folder.File("empty.txt"), std::string());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(ReadText(folder.File("utf8.txt")), text);
    EXPECT_TRUE(std::filesystem::exists(folder.File("empty.txt")));
    EXPECT_EQ(std::filesystem::file_size(folder.File("empty.txt")), 0u);
}

TEST_F(FileWriterTest, ACallbackThatThrowsIsLoggedAndTheQueueGoesOn) {
    std::vector<int> order;
    // The number is recorded before the throw, so the order below proves that this callback ran
    // and that the one after it was still called.
    writer.SaveAsync(folder.File("1.txt"), "1", [&](std::exception_ptr) {
        order.push_back(1);
        throw std::runtime_error("callback broke");
    });
    writer.SaveAsync(folder.File("2.txt"), "2", [&](std::exception_ptr) { order.push_back(2); });
    writer.SaveAsync(folder.File("3.txt"), "3");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(ReadText(folder.File("3.txt")), "3");
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "callback broke"));
}

TEST_F(FileWriterTest, AWriteAskedForInACallbackQueuesBehindTheWaitingOnes) {
    std::vector<std::string> order;
    // When this callback runs, b is already waiting, so c joins the queue behind it and the order
    // is a, b, c. Running c at once would give a, c, b.
    writer.SaveAsync(folder.File("a"), "a", [&](std::exception_ptr) {
        order.push_back("a");
        writer.SaveAsync(folder.File("c"), "c", [&](std::exception_ptr) { order.push_back("c"); });
    });
    writer.SaveAsync(folder.File("b"), "b", [&](std::exception_ptr) { order.push_back("b"); });
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(FileWriterTest, QueuedWritesFinishAfterTheWriterIsGone) {
    // Lives outside the block because the callbacks still increment it after the writer is
    // destroyed. With no writer left to ask for a pending count, the wait below counts callbacks
    // instead.
    int done = 0;
    {
        // No frame is pumped inside the block, so the destructor runs with all three callbacks
        // outstanding.
        FileWriter shortLived;
        for (int i = 0; i < 3; ++i) {
            shortLived.SaveAsync(folder.File(std::to_string(i)), "x",
                                 [&](std::exception_ptr) { ++done; });
        }
    }
    ASSERT_TRUE(AnalyticsTest::RunFramesUntil([&] { return done == 3; }));
    EXPECT_EQ(ReadText(folder.File("2")), "x");
}

// Lowers the process's file-size limit while alive; writes past it fail with EFBIG
// instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // The signal is ignored before the limit drops, so there is no moment at which a write
        // could hit the limit and end the test process.
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        // Starting from a copy keeps the hard limit as it was. Only the soft limit is lowered,
        // which a process without privileges may raise again, so the destructor can restore it.
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        // Undone in reverse: the limit goes back up before the old signal handler returns.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    sighandler_t previousHandler_{};
};

TEST_F(FileWriterTest, AWriteThatFailsPartWayLeavesTheOldFileIntact) {
    const std::string path = folder.File("save.json");
    writer.SaveAsync(path, "old content");
    ASSERT_TRUE(RunUntilIdle());

    std::exception_ptr failure;
    {
        // Of the 65536 bytes just 4096 fit, so the write starts normally and breaks partway. The
        // limit holds for the whole process, hence the narrow block; the destructor restores it
        // even when the assertion inside returns early.
        FileSizeLimit limit(4096);
        writer.SaveAsync(path, std::string(64 * 1024, 'n'),
                         [&](std::exception_ptr error) { failure = error; });
        ASSERT_TRUE(RunUntilIdle());
    }
    ASSERT_NE(failure, nullptr);
    EXPECT_NE(Message(failure).find(path), std::string::npos) << Message(failure);
    // Compared with == inside EXPECT_TRUE so that a failure prints the file's size instead of up
    // to 64 KiB of text.
    EXPECT_TRUE(ReadText(path) == "old content") << std::filesystem::file_size(path) << " bytes";
    // The failed write must also have removed its own temporary file.
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"save.json"});
}

// The child keeps the signal's default action, so passing its 64 KiB limit ends it during the
// write. Its exit(0) is reached only if it survives, and then the expected signal is missing and
// the test fails.
TEST(FileWriterKill, AWriteKilledPartWayLeavesTheOldFileIntact) {
    // This style starts the test program anew instead of just forking. A plain fork copies the
    // calling thread alone, so the child would have no running worker threads to do its write.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death-test child runs this body again from the start; it finds the parent's
    // folder in the environment instead of making its own.
    constexpr const char* FolderVariable = "INKBLADE_FILEWRITER_KILL_FOLDER";
    const char* inherited = std::getenv(FolderVariable);
    // Stays empty in the child, so the folder is created and owned by the parent alone.
    std::optional<AnalyticsTest::TempFolder> own;
    if (!inherited) own.emplace();
    const std::filesystem::path dir = inherited ? std::filesystem::path(inherited) : own->path();
    const std::string path = (dir / "save.json").string();
    // The parent must finish the old file and set the variable before the death test starts,
    // because the child takes over the environment at that moment.
    if (!inherited) {
        FileWriter writer;
        writer.SaveAsync(path, "old content");
        ASSERT_TRUE(AnalyticsTest::RunFramesUntil([&] { return writer.PendingCount() == 0; }));
        setenv(FolderVariable, dir.c_str(), 1);
    }

    // The child is killed by the kernel (SIGXFSZ) in the middle of writing 1 MiB.
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 64 * 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
            FileWriter child;
            child.SaveAsync(path, std::string(1024 * 1024, 'n'));
            AnalyticsTest::RunFramesUntil([&] { return child.PendingCount() == 0; });
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    // The parent alone gets here. With the variable left set, a repeated run in this process would
    // take itself for the child and skip creating its folder.
    unsetenv(FolderVariable);
    EXPECT_TRUE(ReadText(path) == "old content") << std::filesystem::file_size(path) << " bytes";

    // The killed write left its temporary file; the next start clears it away.
    const auto temporaries = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            n += e.path().extension() == ".tmp";
        return n;
    };
    EXPECT_EQ(temporaries(), 1);
    // The child has ended and been waited for, so the process id in the file name belongs to no
    // running process and the file counts as stale.
    EXPECT_EQ(Vortil::WholeFile::RemoveStaleTemporaries(dir), 1u);
    EXPECT_EQ(temporaries(), 0);
    EXPECT_TRUE(ReadText(path) == "old content");
}

// Only the temporary files of writers that are gone are removed, in subfolders too.
TEST(WholeFileTemporaries, OnlyFilesOfDeadWritersAreRemoved) {
    AnalyticsTest::TempFolder folder;
    // Forking a child that exits at once yields a real process id that is no longer in use. _exit
    // skips the exit handlers and stream flushing that the child copied from the test process.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);  // reaped: no process has this id now
    const std::string dead = std::to_string(gone);
    const std::string alive = std::to_string(getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    // A removable name ends in a process id, a dash, a number and .tmp, and that process must be
    // gone. Just the first two entries meet this: the others have a living id, no id, an x for the
    // number, or another ending.
    const std::vector<Case> cases = {
        {"cache.json." + dead + "-3.tmp", true},
        {"sub/deeper/save.bin." + dead + "-0.tmp", true},
        {"cache.json." + alive + "-1.tmp", false},  // a write under way in this process
        {"notes.tmp", false},
        {"cache.json." + dead + "-x.tmp", false},
        {"cache.json." + dead + "-3.tmp.keep", false},
        {"cache.json", false},
    };
    for (const Case& c : cases) {
        // Creates sub/deeper for the nested case; for the plain names the parent is the test
        // folder itself, which already exists.
        std::filesystem::create_directories((folder / c.name).parent_path());
        std::ofstream(folder / c.name) << "x";
    }
    EXPECT_EQ(Vortil::WholeFile::RemoveStaleTemporaries(folder.path()), 2u);
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(folder / c.name), !c.removed) << c.name;
    // A folder that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(Vortil::WholeFile::RemoveStaleTemporaries(folder / "missing"), 0u);
}

TEST_F(FileWriterTest, LoadBinaryReadsTheWholeFileOrReportsWhyNot) {
    const std::string path = folder.File("data.bin");
    // The length is given because the content starts with a zero byte, at which a string built
    // from the literal alone would end: three bytes plus the eight of " payload" make 11.
    const std::string content("\x00\x01\xFF payload", 11);
    AnalyticsTest::WriteText(path, content);

    // Optional, so that a callback that has not run yet differs from one that delivered no bytes.
    std::optional<std::vector<std::uint8_t>> read;
    std::exception_ptr readError;
    FileWriter::LoadBinaryAsync(path,
                                [&](std::vector<std::uint8_t> bytes, std::exception_ptr error) {
                                    read = std::move(bytes);
                                    readError = error;
                                });
    std::exception_ptr missingError;
    bool missingDone = false;
    FileWriter::LoadBinaryAsync(folder.File("missing.bin"),
                                [&](std::vector<std::uint8_t> bytes, std::exception_ptr error) {
                                    missingDone = true;
                                    missingError = error;
                                    EXPECT_TRUE(bytes.empty());
                                });
    ASSERT_TRUE(AnalyticsTest::RunFramesUntil([&] { return read && missingDone; }));
    EXPECT_EQ(readError, nullptr);
    EXPECT_EQ(std::string(read->begin(), read->end()), content);
    ASSERT_NE(missingError, nullptr);
    try {
        std::rethrow_exception(missingError);
    } catch (const std::system_error& e) {
        // The error code is compared with a portable condition. An exception of another type would
        // pass this catch and fail the test.
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
}

}  // namespace
