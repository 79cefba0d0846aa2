/*
 * Reads and replaces whole files through POSIX descriptors and clears up after interrupted writes.
 * WriteAtomically and RemoveStaleTemporaries depend on one naming scheme: TemporaryPathFor puts
 * the process id in the name, TemporaryOwner parses it back, and ProcessRuns tells whether that
 * writer still exists. The format must change in both places together, or leftovers would no
 * longer be recognized.
 */
#include "analytics/WholeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

namespace Vortil::WholeFile {
namespace {

// The error number is a parameter because callers may close or unlink first, and those calls can
// change errno.
[[noreturn]] void ThrowErrno(int error, std::string_view what, const std::string& path) {
    throw std::system_error(error, std::generic_category(), fmt::format("{} {}", what, path));
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Gives up ownership, so the destructor does not close the same number again when it may
    // already belong to another file.
    int Release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// The writer's process id in a temporary file's name "<name>.<pid>-<n>.tmp"; none when the
// name is not one of ours.
std::optional<long> TemporaryOwner(const std::string& name) {
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string_view rest(name.data(), name.size() - suffix.size());
    // Parsed from the right, since the target's name may hold dots and dashes itself:
    // "save.json.412-7.tmp" loses its suffix, the last dash precedes 7, and the last dot before
    // that dash precedes 412, the owner.
    const std::size_t dash = rest.find_last_of('-');
    const std::size_t dot = rest.find_last_of('.', dash == std::string_view::npos ? 0 : dash);
    if (dash == std::string_view::npos || dot == std::string_view::npos || dot == 0 ||
        dot + 1 >= dash || dash + 1 >= rest.size())
        return std::nullopt;
    const auto digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const std::string_view pid = rest.substr(dot + 1, dash - dot - 1);
    // Nine digits always fit in a long, so std::stol cannot throw out of range.
    if (!digits(pid) || !digits(rest.substr(dash + 1)) || pid.size() > 9) return std::nullopt;
    return std::stol(std::string(pid));
}

bool ProcessRuns(long pid) {
    // Signal 0 delivers nothing and tests whether the process exists; EPERM means it does, under
    // another user. Zero is excluded because kill would then address the caller's own process
    // group.
    return pid == static_cast<long>(::getpid()) ||
           (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM));
}

// A name in the target's folder that no other writer (thread or process) uses.
std::string TemporaryPathFor(const std::string& path) {
    // The process id separates processes and the counter separates threads, even when two write
    // the same target at once.
    static std::atomic<unsigned long long> counter{0};
    return fmt::format("{}.{}-{}.tmp", path, static_cast<long>(::getpid()), counter.fetch_add(1));
}

}  // namespace

std::vector<std::uint8_t> Read(const std::string& path) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) ThrowErrno(errno, "cannot open", path);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) ThrowErrno(errno, "cannot read", path);
    // A folder can be opened read-only without an error, so it is refused here by type.
    if (S_ISDIR(info.st_mode)) ThrowErrno(EISDIR, "cannot read", path);

    std::vector<std::uint8_t> bytes;
    // The size is a hint for the allocation. The loop reads to the end of the file, so one that
    // has grown since is still read whole.
    bytes.reserve(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0);
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowErrno(errno, "cannot read", path);
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

void WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string temporary = TemporaryPathFor(path);
    // O_EXCL makes the open fail if the name already exists, rather than write into another file.
    Descriptor file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
    if (file.fd < 0) ThrowErrno(errno, "cannot write", path);

    const auto fail = [&](int error) {
        const int fd = file.Release();
        ::close(fd);
        ::unlink(temporary.c_str());
        ThrowErrno(error, "cannot write", path);
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(errno);
        // A write may take fewer bytes than offered; the next round continues after them.
        written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so a crash after it cannot expose an empty file.
    if (::fsync(file.fd) != 0) fail(errno);
    // A close can report a late write error, so it is checked before the rename. Releasing first
    // keeps the destructor from closing again.
    if (::close(file.Release()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        ThrowErrno(error, "cannot write", path);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        ThrowErrno(error, "cannot write", path);
    }
}

std::size_t RemoveStaleTemporaries(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::size_t removed = 0;
    std::error_code ec;
    // Errors go to `ec` instead of being thrown: a missing folder skips the loop and returns 0.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::optional<long> owner = TemporaryOwner(it->path().filename().string());
        if (!owner || ProcessRuns(*owner)) continue;
        // Separate from `ec`, so that a file that cannot be removed does not end the sweep.
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

}  // namespace Vortil::WholeFile
