// The system service's part that reports play to analytics: the level events with their
// timings (the level's wall-clock seconds, shifted past time spent paused, and its frame
// count) and every logged exception as "vt_exception" with its trace in at most eight
// pieces. A client failure is logged, never passed on. Main thread only.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "analytics/FirebaseWrapper.h"

namespace Vortil::HyperCasual {

class LevelAnalytics {
public:
    using WallClock = std::chrono::system_clock;

    // The level begins now, at engine frame `frame`: sends the level-start event.
    void Start(FirebaseWrapper& firebase, WallClock::time_point now, long long frame,
               double totalPlayTime);
    // The level was cleared (or failed) now: logs and sends its time, its mean frame time
    // and the play time. Returns the mean frame time in milliseconds (infinite or
    // undefined for a level of 0 frames, passed on as it is).
    double End(FirebaseWrapper& firebase, bool cleared, WallClock::time_point now, long long frame,
               double totalPlayTime);
    // The application was paused (true) or resumed (false) now: time in the background
    // does not count towards the level. A repeated pause or a resume without one does
    // nothing.
    void Pause(bool paused, WallClock::time_point now);
    bool Suspended() const { return inSuspend; }

    // Sends a logged exception (its message and trace) as "vt_exception", writing an
    // error-level line that says so (not an exception, so it does not come back here).
    static void ReportException(FirebaseWrapper& firebase, const std::string& logString,
                                const std::string& stackTrace);
    // The trace split at line feeds into at most `maxPieces` non-empty pieces; the last
    // piece keeps the rest of the trace, line feeds included.
    static std::vector<std::string> SplitTrace(const std::string& trace, std::size_t maxPieces);

    static void Send(FirebaseWrapper& firebase, FirebaseWrapper::EventType type,
                     std::vector<FirebaseWrapper::Param> parameters);
    static void Send(FirebaseWrapper& firebase, const char* customName,
                     std::vector<FirebaseWrapper::Param> parameters);

private:
    WallClock::time_point levelStartTime{};
    WallClock::time_point suspendStartTime{};
    long long levelStartFrame = 0;
    bool inSuspend = false;
};

}  // namespace Vortil::HyperCasual
