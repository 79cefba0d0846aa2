/*
 * Keeps the facts about the running application in an AppState taken from the current
 * EngineContext, and serves them through static methods. Plain flags are atomics and need no lock,
 * while the data path and the URL hook are used under the mutex. An address given to OpenURL must
 * pass IsOpenableURL, then goes to the hook if one is set and otherwise to LaunchBrowser, which
 * has one form for the web build and another for the rest. Quit only raises a flag; it stops
 * nothing by itself.
 */
#include "engine/core/Application.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/EngineContext.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifndef INKBLADE_VERSION
#define INKBLADE_VERSION "unknown"
#endif

namespace Engine {

namespace {

// Decided at compile time; a target that none of the tests recognise counts as Linux.
constexpr RuntimePlatform BuildPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__EMSCRIPTEN__)
    return RuntimePlatform::WebGLPlayer;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

constexpr NetworkReachability kDefaultReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
constexpr std::size_t kMaxURLLength = 8192;

// The openURLHook is also read and replaced under the mutex, because OpenURL copies it before
// calling it.
struct AppState {
    std::atomic<RuntimePlatform> platform{BuildPlatform()};
    std::atomic<NetworkReachability> reachability{kDefaultReachability};
    std::atomic<bool> quit{false};
    std::atomic<bool> focused{true};
    std::mutex mutex;  // guards the two below: workers may read the data path
    std::string dataPath;
    std::string failedDataPath;  // the folder whose creation failure was last reported
    Application::OpenURLHook openURLHook;
    Application::FlushHook flushHook;  // main thread only
};

AppState& State() {
    return EngineContext::Current().Part<AppState>();
}

std::string DefaultDataPath() {
    namespace fs = std::filesystem;
    // A relative XDG_DATA_HOME is ignored, and so is an empty one, since an empty path is not
    // absolute.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "inkblade").string();
    const char* home = std::getenv("HOME");
    // Without a usable HOME the user's password entry supplies the folder; if that fails too, the
    // data goes under the temporary directory.
    if (home == nullptr || *home == '\0') {
        if (const passwd* pw = getpwuid(getuid()); pw != nullptr) home = pw->pw_dir;
    }
    if (home == nullptr || *home == '\0') return (fs::temp_directory_path() / "inkblade").string();
    return (fs::path(home) / ".local" / "share" / "inkblade").string();
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// A refused address goes into the log; keep its control characters out of it.
std::string Printable(std::string_view text) {
    std::string out(text.substr(0, 200));
    // The cast matters where char is signed: without it, bytes from 0x80 up would be negative,
    // compare below 0x20 and turn UTF-8 text into question marks.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

// Runs in the forked child, so it sends the raw number and leaves the text to the parent. errno is
// copied first because write may change it.
void WriteErrno(int fd) {
    const int err = errno;
    [[maybe_unused]] const ssize_t n = write(fd, &err, sizeof err);
}

#ifdef __EMSCRIPTEN__
// The page asks the browser for a new tab; the address was checked before it gets here.
// With "noopener" the browser answers null even when it opened the tab: nothing to check.
bool LaunchBrowser(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
}
#else
// Starts xdg-open on `url` detached from this process (double fork, so nothing is left to
// reap). A close-on-exec pipe tells whether the exec itself succeeded.
bool LaunchBrowser(const std::string& url) {
    int fds[2];
    // With O_CLOEXEC a successful exec closes the write end, so the parent reads end of file; a
    // failure sends an errno value instead.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        Debug::LogError(fmt::format("Application.OpenURL: pipe failed: {}", std::strerror(errno)));
        return false;
    }
    // Built before forking: the child may only make async-signal-safe calls.
    std::string urlCopy = url;
    char program[] = "xdg-open";
    char* argv[] = {program, urlCopy.data(), nullptr};

    const pid_t child = fork();
    if (child < 0) {
        Debug::LogError(fmt::format("Application.OpenURL: fork failed: {}", std::strerror(errno)));
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        const pid_t grandchild = fork();
        if (grandchild < 0) {
            WriteErrno(fds[1]);
            _exit(1);
        }
        // The middle process exits at once, so the waitpid below returns quickly and the launcher
        // is no longer this process's child to reap.
        if (grandchild > 0) _exit(0);
        setsid();
        if (const int devnull = open("/dev/null", O_RDWR); devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            // If a standard stream was closed, open may have returned 0, 1 or 2; closing that
            // number would undo the redirection.
            if (devnull > STDERR_FILENO) close(devnull);
        }
        execvp(program, argv);
        // Reached only when execvp failed, as it does not return on success.
        WriteErrno(fds[1]);
        _exit(127);
    }
    // The parent must drop its own write end, or the read below would never see end of file.
    close(fds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n = 0;
    while ((n = read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    // A whole int means a fork or exec failed in the child; zero bytes mean the launcher started.
    if (n == static_cast<ssize_t>(sizeof err)) {
        Debug::LogError(fmt::format("Application.OpenURL: cannot start xdg-open: {}", std::strerror(err)));
        return false;
    }
    return true;
}
#endif

}  // namespace

std::string Application::version() { return INKBLADE_VERSION; }

RuntimePlatform Application::platform() { return State().platform.load(); }
void Application::SetPlatform(RuntimePlatform platform) { State().platform.store(platform); }

NetworkReachability Application::internetReachability() { return State().reachability.load(); }
void Application::SetInternetReachability(NetworkReachability reachability) {
    State().reachability.store(reachability);
}

std::string Application::persistentDataPath() {
    auto& s = State();
    std::string path;
    bool reportFailure = false;
    std::error_code ec;
    {
        std::lock_guard lock(s.mutex);
        if (s.dataPath.empty()) s.dataPath = DefaultDataPath();
        path = s.dataPath;
        // Runs on every call, so a folder deleted meanwhile is made again. The error_code form
        // reports failure without throwing, and the path is returned either way.
        std::filesystem::create_directories(path, ec);
        // Said once per folder: the path is read often.
        reportFailure = ec && s.failedDataPath != path;
        if (reportFailure) s.failedDataPath = path;
    }
    // Logged after the lock is released: a log subscriber may ask for the data path, and locking
    // this mutex again on the same thread would deadlock.
    if (reportFailure)
        Debug::LogError(fmt::format("Application: cannot create the data folder {}: {}", path, ec.message()));
    return path;
}

void Application::SetPersistentDataPath(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.dataPath = path;
}

void Application::FlushPersistentData() {
    if (State().flushHook) State().flushHook();
}

void Application::SetFlushHook(FlushHook hook) {
    State().flushHook = std::move(hook);
}

bool Application::IsOpenableURL(std::string_view url) {
    if (url.empty() || url.size() > kMaxURLLength) return false;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;  // spaces and control characters
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    return !authority.empty() && authority.back() != '@';
}

bool Application::OpenURL(std::string_view url) {
    if (!IsOpenableURL(url)) {
        Debug::LogWarning(fmt::format("Application.OpenURL: refused \"{}\": only http and https addresses open",
                                      Printable(url)));
        return false;
    }
    OpenURLHook hook;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Copied under the lock and called outside it, so the hook itself may call SetOpenURLHook
        // without deadlock.
        hook = s.openURLHook;
    }
    if (hook) return hook(url);
    return LaunchBrowser(std::string(url));
}

void Application::SetOpenURLHook(OpenURLHook hook) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.openURLHook = std::move(hook);
}

void Application::Quit() { State().quit.store(true); }
bool Application::quitRequested() { return State().quit.load(); }

bool Application::isFocused() { return State().focused.load(); }
void Application::SetFocused(bool focused) { State().focused.store(focused); }

void Application::Reset() {
    auto& s = State();
    s.platform.store(BuildPlatform());
    s.reachability.store(kDefaultReachability);
    s.quit.store(false);
    s.focused.store(true);
    // The atomics above need no lock; the strings and the URL hook do.
    std::lock_guard lock(s.mutex);
    s.dataPath.clear();
    s.failedDataPath.clear();
    s.openURLHook = nullptr;
}

}  // namespace Engine
