// The engine's log: messages at four levels go to stderr (with a level prefix), to an
// optional log file, and to a notification that services subscribe to. The notification
// is always delivered on the main thread: a message logged on another thread reaches the
// subscribers when the main-thread queue is next drained.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/events/Subject.h"

namespace Engine {

class LogCapture;

enum class LogType { Log, Warning, Error, Exception };

struct LogMessage {
    std::string message;
    std::string stackTrace;  // one frame per line; empty for plain log messages
    LogType type = LogType::Log;
};

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    // Logs "<exception type>: <what()>", the type without its namespaces. The stack trace is the
    // one captured where the exception was made for an Engine::Exception (or derived), else the
    // trace at this call.
    static void LogException(const std::exception& e);
    // The same for a caught exception held as a pointer (a null pointer logs nothing).
    static void LogException(std::exception_ptr e);

    // The main-thread notification of every message, in the order they were logged.
    static Subject<LogMessage>& LogMessageReceived();

    // Also appends every message to `path` (created if missing). An empty path stops file
    // output. Returns false, with an error on stderr, when the file cannot be opened.
    static bool SetLogFile(const std::filesystem::path& path);
    // Turns stderr output on or off (tests run quiet); the file and notification go on.
    static void SetStderrEnabled(bool enabled);
    static bool StderrEnabled();
    // Decides which messages reach stderr (a quiet terminal); the file and notification
    // get every message. Called under the log's lock: it must not log. Empty: all.
    using StderrFilter = std::function<bool(const LogMessage&)>;
    static void SetStderrFilter(StderrFilter filter);

    // Text form of a level, as used in the stderr prefix ("info", "warning", ...).
    static std::string_view TypeName(LogType type);

private:
    friend class LogCapture;
    static void AddCapture(LogCapture* capture);
    static void RemoveCapture(LogCapture* capture);
};

}  // namespace Engine
