/*
 * Collects log messages in a list guarded by one mutex, because Record may run on a logging thread
 * while a test queries. The object registers itself with Debug for exactly its own lifetime.
 */
#include "engine/core/LogCapture.h"

#include <algorithm>

namespace Engine {

LogCapture::LogCapture(bool echoToStderr) : echo_(echoToStderr) { Debug::AddCapture(this); }

// Unregistering happens in the body, before the mutex and the list are destroyed.
LogCapture::~LogCapture() { Debug::RemoveCapture(this); }

std::vector<LogMessage> LogCapture::Messages() const {
    std::lock_guard lock(mutex_);
    // The copy is made while the lock is still held.
    return messages_;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    // An empty `text` matches every message, so the result is then false only when nothing was
    // recorded.
    return std::any_of(messages_.begin(), messages_.end(),
                       [&](const LogMessage& m) { return m.message.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogType type, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(messages_.begin(), messages_.end(), [&](const LogMessage& m) {
        return m.type == type && m.message.find(text) != std::string::npos;
    });
}

std::size_t LogCapture::Count(LogType type) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(messages_.begin(), messages_.end(), [&](const LogMessage& m) { return m.type == type; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

void LogCapture::Record(const LogMessage& message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
}

}  // namespace Engine
