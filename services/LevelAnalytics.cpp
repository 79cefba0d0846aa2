/*
 * Measures a level between Start and End and passes the figures to the analytics client. Start
 * stores the clock and the frame number, Pause moves the stored start forward by the time spent
 * suspended, and End works out the differences. Logged exceptions take a separate path through
 * ReportException, which keeps no state. The caller supplies the clock and frame values, so both
 * calls must use the same sources.
 */
#include "services/LevelAnalytics.h"

#include <exception>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace Vortil::HyperCasual {

namespace {

using Param = FirebaseWrapper::Param;
using EventType = FirebaseWrapper::EventType;

// The eighth piece holds whatever is left of a longer trace.
constexpr std::size_t MaxTracePieces = 8;

}  // namespace

void LevelAnalytics::Start(FirebaseWrapper& firebase, WallClock::time_point now, long long frame,
                           double totalPlayTime) {
    levelStartTime = now;
    levelStartFrame = frame;
    Send(firebase, EventType::LevelStart, {Param("total_play_time", totalPlayTime)});
}

double LevelAnalytics::End(FirebaseWrapper& firebase, bool cleared, WallClock::time_point now,
                           long long frame, double totalPlayTime) {
    // A level ended in its first frame gives 0 frames; the infinite or undefined figures
    // are logged, sent and acted on as they are.
    const double t = std::chrono::duration<double>(now - levelStartTime).count();
    const double frames = static_cast<double>(frame - levelStartFrame);
    // Milliseconds, for the log and the return value: 60 s over 3000 frames gives 20.
    const double avgFrameTime = t * 1000 / frames;
    Engine::Debug::Log(fmt::format("{}: t={:.3f} avgFrameTime={:.2f}",
                                   cleared ? "LevelEnd" : "LevelFail", t, avgFrameTime));
    // The event's avg_frame_time is in seconds, unlike the logged figure: 0.02 for the same level.
    std::vector<Param> parameters{Param("level_time", t), Param("avg_frame_time", t / frames),
                                  Param("total_play_time", totalPlayTime)};
    // A failed level carries the same parameters under a custom event name.
    if (cleared)
        Send(firebase, EventType::LevelEnd, std::move(parameters));
    else
        Send(firebase, "vt_level_fail", std::move(parameters));
    return avgFrameTime;
}

void LevelAnalytics::Pause(bool paused, WallClock::time_point now) {
    if (paused) {
        // Keeps the first pause time; taking a later one would count part of the pause as play.
        if (inSuspend) return;
        inSuspend = true;
        suspendStartTime = now;
    } else if (inSuspend) {
        inSuspend = false;
        // A level started at 100 s and paused from 130 to 150 gets a start of 120, so ending at
        // 200 gives 80 s. The frame count is not adjusted.
        levelStartTime += now - suspendStartTime;
    }
}

void LevelAnalytics::ReportException(FirebaseWrapper& firebase, const std::string& logString,
                                     const std::string& stackTrace) {
    const std::vector<std::string> pieces = SplitTrace(stackTrace, MaxTracePieces);
    std::vector<Param> parameters;
    parameters.reserve(pieces.size() + 1);
    parameters.emplace_back("message", std::string_view(logString));
    std::string text = fmt::format("Send Error to Firebase: {}\n", logString);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Names count from 1, so the parameters run from "trace1" to at most "trace8".
        std::string name = fmt::format("trace{}", i + 1);
        text += fmt::format("\t{}: {}\n", name, pieces[i]);
        parameters.emplace_back(std::move(name), std::string_view(pieces[i]));
    }
    // An error, not an exception, so it does not come back here.
    Engine::Debug::LogError(text);
    // Calls the client directly because Send logs its failures with LogException, which would lead
    // back here.
    try {
        firebase.AddEvent(std::string("vt_exception"), std::move(parameters));
    } catch (const std::exception& e) {
        // Logged as an error: an exception entry would report this failure again.
        Engine::Debug::LogError(fmt::format("SystemService: vt_exception not sent: {}", e.what()));
    }
}

std::vector<std::string> LevelAnalytics::SplitTrace(const std::string& trace,
                                                    std::size_t maxPieces) {
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    // With maxPieces 2, "a\n\nb\nc" gives "a" and "b\nc". A limit of 0 gives an empty list.
    while (pieces.size() < maxPieces) {
        while (pos < trace.size() && trace[pos] == '\n') ++pos;
        // Reached at the end of the trace, also when it is empty or holds nothing but line feeds.
        if (pos >= trace.size()) break;
        if (pieces.size() + 1 == maxPieces) {
            pieces.push_back(trace.substr(pos));
            break;
        }
        std::size_t end = trace.find('\n', pos);
        if (end == std::string::npos) end = trace.size();
        pieces.push_back(trace.substr(pos, end - pos));
        // Stops on the line feed itself, which the next pass skips along with any that follow it.
        pos = end;
    }
    return pieces;
}

void LevelAnalytics::Send(FirebaseWrapper& firebase, EventType type,
                          std::vector<Param> parameters) {
    // A standard exception from the client ends here as a log entry, so Start and End carry on
    // after a failed send.
    try {
        firebase.AddEvent(type, std::move(parameters));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void LevelAnalytics::Send(FirebaseWrapper& firebase, const char* customName,
                          std::vector<Param> parameters) {
    try {
        firebase.AddEvent(std::string(customName), std::move(parameters));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

}  // namespace Vortil::HyperCasual
