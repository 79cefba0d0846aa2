// The engine's error type: a runtime error that remembers the call stack at the point
// where it was made, so a log entry for it can show where the fault started.
#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message);
    explicit Exception(const char* message);

    // The frames at construction, innermost first, one per line ("function (module+0xoffset)").
    const std::string& StackTrace() const noexcept { return stackTrace_; }

private:
    std::string stackTrace_;
};

// The current call stack as text, one frame per line, innermost first, names demangled
// where the symbol table has them. `skip` drops that many frames above the caller
// (CaptureStackTrace itself is never listed).
std::string CaptureStackTrace(int skip = 0);

}  // namespace Engine
