// Records every log message while it is alive, from any thread, at the moment it is
// logged (not waiting for the main-thread notification). For tests: by default it also
// keeps the messages off stderr.
#pragma once

#include <cstddef>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"

namespace Engine {

class LogCapture {
public:
    explicit LogCapture(bool echoToStderr = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy of what was recorded so far, in logging order.
    std::vector<LogMessage> Messages() const;
    // Whether any recorded message contains `text`.
    bool Contains(std::string_view text) const;
    // Whether a recorded message of `type` contains `text`.
    bool Contains(LogType type, std::string_view text) const;
    std::size_t Count(LogType type) const;
    void Clear();

    bool EchoesToStderr() const { return echo_; }
    // Called by the log for every message.
    void Record(const LogMessage& message);

private:
    mutable std::mutex mutex_;
    std::vector<LogMessage> messages_;
    bool echo_;
};

}  // namespace Engine
