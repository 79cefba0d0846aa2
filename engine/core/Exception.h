// The engine's error type: a runtime error that remembers the call stack at the point
// where it was made, so a log entry for it can show where the fault started.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace Engine {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message);
    explicit Exception(const char* message);

    // The frames where the exception was made, innermost first, one per line
    // ("function +0xoffset (module)"). The exception's own constructors are left out.
    // Only the addresses are taken at construction; names are looked up on first call.
    const std::string& StackTrace() const;

private:
    struct Trace;
    std::shared_ptr<Trace> trace_;  // shared by copies: the exception is copied when thrown
};

// The current call stack as text, one frame per line, innermost first, names demangled
// where the symbol table has them. `skip` drops that many frames above the caller
// (CaptureStackTrace itself is never listed).
std::string CaptureStackTrace(int skip = 0);

// The readable form of a mangled symbol or type name (the name itself if it is not one).
std::string DemangleName(const char* name);

}  // namespace Engine
