/*
 * Delivers each log message to captures, stderr, an optional file and the subscribers. The public
 * log calls build a LogMessage and hand it to Emit, which records and writes it under the log's
 * lock, then releases the lock before notifying. On the main thread the subscribers run at once;
 * from other threads the notification is posted to MainThreadQueue. The settings take the same
 * lock, so they cannot change halfway through a message's output.
 */
#include "engine/core/Debug.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Exception.h"
#include "engine/core/LogCapture.h"
#include "engine/core/MainThreadQueue.h"

namespace Engine {

namespace {

struct LogState {
    std::mutex mutex;  // guards everything below but the subject
    bool stderrEnabled = true;
    Debug::StderrFilter stderrFilter;
    std::FILE* file = nullptr;
    std::vector<LogCapture*> captures;
    Subject<LogMessage> received;  // main thread only
};

// Never destroyed: worker threads may still log while static objects are torn down.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

std::string FormatLine(const LogMessage& m) {
    std::string text = fmt::format("[{}] {}\n", Debug::TypeName(m.type), m.message);
    // Only exceptions carry their trace to the console; other levels would drown it.
    if (m.type == LogType::Exception) {
        // Each non-empty line is indented on its own, so "a\n\nb" gives two lines. The last one
        // may lack a newline, which ends the loop.
        std::string_view trace = m.stackTrace;
        while (!trace.empty()) {
            const auto end = trace.find('\n');
            const auto line = trace.substr(0, end);
            if (!line.empty()) text += fmt::format("    {}\n", line);
            if (end == std::string_view::npos) break;
            trace.remove_prefix(end + 1);
        }
    }
    return text;
}

// The caller must hold the log's lock, which keeps lines from different threads apart and the file
// open during the write.
void WriteOut(LogState& s, const std::string& text, bool toStderr) {
    if (toStderr) std::fwrite(text.data(), 1, text.size(), stderr);
    if (s.file != nullptr) {
        std::fwrite(text.data(), 1, text.size(), s.file);
        std::fflush(s.file);  // a crash right after must not lose the line
    }
}

void Notify(const LogMessage& m) {
    try {
        State().received.OnNext(m);
    } catch (const std::exception& e) {
        // Not logged through the notification again, which could loop.
        auto& s = State();
        std::lock_guard lock(s.mutex);
        WriteOut(s, fmt::format("[error] a log subscriber threw: {}\n", e.what()), s.stderrEnabled);
    }
}

// "nlohmann::detail::parse_error" -> "parse_error": reports cut messages short, so the
// namespaces are not worth their length.
std::string ShortTypeName(const std::exception& e) {
    const std::string full = DemangleName(typeid(e).name());
    int angle = 0;
    // Scans backwards and ignores "::" inside template arguments, so "a::Box<b::C>" gives
    // "Box<b::C>". The index stops at 1, which keeps full[i - 1] in range even for an empty name.
    for (std::size_t i = full.size(); i-- > 1;) {
        if (full[i] == '>') {
            ++angle;
        } else if (full[i] == '<') {
            --angle;
        } else if (angle == 0 && full[i] == ':' && full[i - 1] == ':') {
            return full.substr(i + 1);
        }
    }
    return full;
}

void Emit(LogMessage m) {
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        bool silenced = false;
        // Every capture records the message, and a single one that does not echo is enough to keep
        // it off stderr. The log file still receives it.
        for (LogCapture* c : s.captures) {
            c->Record(m);
            silenced = silenced || !c->EchoesToStderr();
        }
        const bool toStderr =
            s.stderrEnabled && !silenced && (!s.stderrFilter || s.stderrFilter(m));
        WriteOut(s, FormatLine(m), toStderr);
    }
    // The lock is released by now because a subscriber may log again, and std::mutex cannot be
    // locked twice by one thread.
    if (MainThreadQueue::IsMainThread()) {
        Notify(m);
    } else {
        MainThreadQueue::Post([m = std::move(m)] { Notify(m); });
    }
}

}  // namespace

void Debug::Log(std::string_view message) {
    Emit({std::string(message), {}, LogType::Log});
}

void Debug::LogWarning(std::string_view message) {
    Emit({std::string(message), CaptureStackTrace(1), LogType::Warning});
}

void Debug::LogError(std::string_view message) {
    Emit({std::string(message), CaptureStackTrace(1), LogType::Error});
}

void Debug::LogException(const std::exception& e) {
    std::string message = fmt::format("{}: {}", ShortTypeName(e), e.what());
    const auto* engineException = dynamic_cast<const Exception*>(&e);
    std::string trace =
        engineException != nullptr ? engineException->StackTrace() : CaptureStackTrace(1);
    Emit({std::move(message), std::move(trace), LogType::Exception});
}

void Debug::LogException(std::exception_ptr e) {
    if (!e) return;
    try {
        // Rethrowing is how the type behind an exception_ptr is found; what does not derive from
        // std::exception has no message to show.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        LogException(ex);
    } catch (...) {
        Emit({"unknown exception", CaptureStackTrace(1), LogType::Exception});
    }
}

Subject<LogMessage>& Debug::LogMessageReceived() {
    return State().received;
}

bool Debug::SetLogFile(const std::filesystem::path& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed first, so a failed open leaves file output off rather than going on
    // in the old file.
    if (s.file != nullptr) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    if (s.file == nullptr) {
        const std::string text = fmt::format("[error] cannot open log file {}\n", path.string());
        // Written directly because the lock is held here; LogError would try to take it again and
        // deadlock.
        std::fwrite(text.data(), 1, text.size(), stderr);
        return false;
    }
    return true;
}

void Debug::SetStderrEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

bool Debug::StderrEnabled() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.stderrEnabled;
}

void Debug::SetStderrFilter(StderrFilter filter) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrFilter = std::move(filter);
}

std::string_view Debug::TypeName(LogType type) {
    switch (type) {
        case LogType::Log:
            return "info";
        case LogType::Warning:
            return "warning";
        case LogType::Error:
            return "error";
        case LogType::Exception:
            return "exception";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}

// Only the pointer is kept, so a capture must be removed before it is destroyed.
void Debug::AddCapture(LogCapture* capture) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(capture);
}

void Debug::RemoveCapture(LogCapture* capture) {
    auto& s = State();
    // Waits for an Emit in progress, so once this returns no message is still being recorded into
    // the capture.
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, capture);
}

}  // namespace Engine
