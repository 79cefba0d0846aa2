#include "analytics/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

namespace Vortil::WholeFile {
namespace {

[[noreturn]] void ThrowErrno(int error, std::string_view what, const std::string& path) {
    throw std::system_error(error, std::generic_category(), fmt::format("{} {}", what, path));
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int Release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// A name in the target's folder that no other writer (thread or process) uses.
std::string TemporaryPathFor(const std::string& path) {
    static std::atomic<unsigned long long> counter{0};
    return fmt::format("{}.{}-{}.tmp", path, static_cast<long>(::getpid()), counter.fetch_add(1));
}

}  // namespace

std::vector<std::uint8_t> Read(const std::string& path) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) ThrowErrno(errno, "cannot open", path);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) ThrowErrno(errno, "cannot read", path);
    if (S_ISDIR(info.st_mode)) ThrowErrno(EISDIR, "cannot read", path);

    std::vector<std::uint8_t> bytes;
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
        written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so a crash after it cannot expose an empty file.
    if (::fsync(file.fd) != 0) fail(errno);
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

}  // namespace Vortil::WholeFile
